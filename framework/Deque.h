#pragma once
// A double-ended queue whose reads and pops on an empty queue give the default value of T (null for
// pointer types) instead of failing.
#include <concepts>
#include <cstddef>
#include <list>
#include <utility>

namespace RLFramework {

template <typename T>
class Deque {
 public:
  using const_iterator = typename std::list<T>::const_iterator;

  std::size_t Count() const { return m_queue.size(); }
  void Clear() { m_queue.clear(); }
  bool Contains(const T& value) const requires std::equality_comparable<T> {
    for (const T& e : m_queue) {
      if (e == value) return true;
    }
    return false;
  }

  // The first / last element, or T{} when empty.
  T Front() const { return m_queue.empty() ? T{} : m_queue.front(); }
  T Back() const { return m_queue.empty() ? T{} : m_queue.back(); }

  void PushFront(T value) { m_queue.push_front(std::move(value)); }
  void PushBack(T value) { m_queue.push_back(std::move(value)); }

  // Removes and returns the first / last element; T{} and nothing removed when empty.
  T PopFront() {
    if (m_queue.empty()) return T{};
    T value = std::move(m_queue.front());
    m_queue.pop_front();
    return value;
  }
  T PopBack() {
    if (m_queue.empty()) return T{};
    T value = std::move(m_queue.back());
    m_queue.pop_back();
    return value;
  }

  // Enumerates from front to back.
  const_iterator begin() const { return m_queue.begin(); }
  const_iterator end() const { return m_queue.end(); }

 private:
  std::list<T> m_queue;
};

}  // namespace RLFramework
