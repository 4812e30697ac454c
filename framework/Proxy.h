#pragma once
// Proxies: a property of some object exposed through MVCFacade under a name.
#include <any>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

namespace RLFramework {

class IProxy {
 public:
  virtual ~IProxy() = default;
  virtual const std::string& ProxyName() const = 0;
  virtual std::any ProxyValue() const = 0;
  virtual void ProxyValue(std::any value) = 0;
};

// A property given as a getter and a setter over std::any. A missing getter or setter makes the
// corresponding access throw std::logic_error, as a property without that accessor would; a setter may
// throw std::bad_any_cast for a value of the wrong type. Whatever the accessors capture must outlive the
// proxy's registration.
class Proxy : public IProxy {
 public:
  using Getter = std::function<std::any()>;
  using Setter = std::function<void(std::any)>;

  Proxy(std::string name, Getter getter, Setter setter)
      : m_proxyName(std::move(name)), m_getter(std::move(getter)), m_setter(std::move(setter)) {}

  const std::string& ProxyName() const override { return m_proxyName; }
  std::any ProxyValue() const override {
    if (!m_getter) throw std::logic_error("Proxy " + m_proxyName + " has no getter");
    return m_getter();
  }
  void ProxyValue(std::any value) override {
    if (!m_setter) throw std::logic_error("Proxy " + m_proxyName + " has no setter");
    m_setter(std::move(value));
  }

 private:
  std::string m_proxyName;
  Getter m_getter;
  Setter m_setter;
};

}  // namespace RLFramework
