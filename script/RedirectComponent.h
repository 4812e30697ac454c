#pragma once
// Redirections of the component class: the component queries find script components (a script base class
// finds its derived classes), through one listing of a scope's components. In this runtime they are internal
// calls of scriptapi, bound by Register (process-wide; the first binding of a name wins, as the first
// redirection of a host method does).
namespace NV::Plugin::IL {

class ScriptDomain;

class RedirectComponent {
 public:
  RedirectComponent() = delete;

  static void Register(ScriptDomain& domain);
  // Drops what Register made for the domain that is going (nothing is kept between domains).
  static void Dispose();
};

}  // namespace NV::Plugin::IL
