#pragma once
// Routines: C++20 coroutines run by the engine on a component.
//
//   Routine Blink(Image* img) {
//     co_await WaitForSeconds{0.5f};     // game time
//     co_await WaitForNextFrame{};
//     co_await WaitForSecondsRealtime{1};// real time, unaffected by the time scale
//     co_await WaitUntil{[&] { return ready; }};
//     co_await Other();                  // runs another routine on the same component and waits for it
//     co_await some_async_operation;     // std::shared_ptr<AsyncOperation>
//     co_await WaitForEndOfFrame{};
//   }
//   behaviour->StartCoroutine(Blink(img));
//
// A wait whose condition owns memory (a lambda capturing a string, a vector, a shared pointer) must be
// named before it is awaited: g++ 12 destroys such a temporary twice when it spans the suspension.
//     WaitUntil loaded{[name] { return Ready(name); }};
//     co_await loaded;
//
// A routine runs at once up to its first wait. Waits other than end-of-frame resume in the routine step
// after Update, never in the frame in which they began (an operation or routine that is already done
// does not suspend at all); end-of-frame waits resume in the end-of-frame step of the same frame. A
// routine stops with its component (deactivation or destruction), by StopCoroutine, or when an
// exception escapes it (the exception is logged).
//
// `RoutineBody` is the stepping interface the scheduler drives; C++ coroutines are one implementation,
// and other languages' iterators can be another.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class AsyncOperation;
class MonoBehaviour;

namespace detail {
struct RoutineState;
}

struct WaitForNextFrame {};
struct WaitForEndOfFrame {};
struct WaitForSeconds {
  float seconds = 0;
};
struct WaitForSecondsRealtime {
  float seconds = 0;
};
struct WaitUntil {
  std::function<bool()> condition;
};
struct WaitWhile {
  std::function<bool()> condition;
};

// What a suspended routine waits for.
struct Wait {
  enum class Kind { NextFrame, EndOfFrame, GameSeconds, RealSeconds, Until, Routine, Async };
  Kind kind = Kind::NextFrame;
  double until = 0;                         // GameSeconds / RealSeconds: the time to reach
  std::function<bool()> condition{};        // Until
  std::shared_ptr<detail::RoutineState> routine{};  // Routine
  std::shared_ptr<AsyncOperation> operation{};      // Async
};

class RoutineBody {
 public:
  virtual ~RoutineBody() = default;
  // Runs to the next wait, stored in `next`; false when the routine has finished. May throw.
  virtual bool MoveNext(Wait& next) = 0;
  // The component the routine runs on; set by StartCoroutine before the first step.
  MonoBehaviour* owner = nullptr;
};

// Handle of a started routine.
class Coroutine {
 public:
  Coroutine() = default;
  explicit Coroutine(std::shared_ptr<detail::RoutineState> state) : state_(std::move(state)) {}
  // True when the routine finished, was stopped, or never started.
  bool IsDone() const;
  const std::shared_ptr<detail::RoutineState>& state() const { return state_; }
  friend bool operator==(const Coroutine& a, const Coroutine& b) { return a.state_ == b.state_; }

 private:
  std::shared_ptr<detail::RoutineState> state_;
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  // Awaiter for all waits that simply record what to wait for.
  struct Suspend {
    promise_type* promise;
    Wait wait;
    bool ready = false;
    bool await_ready() const noexcept { return ready; }
    void await_suspend(std::coroutine_handle<>) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    Wait wait;
    std::exception_ptr error;
    RoutineBody* body = nullptr;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    Suspend await_transform(WaitForNextFrame) { return {this, Wait{.kind = Wait::Kind::NextFrame}}; }
    Suspend await_transform(WaitForEndOfFrame) { return {this, Wait{.kind = Wait::Kind::EndOfFrame}}; }
    Suspend await_transform(WaitForSeconds w);
    Suspend await_transform(WaitForSecondsRealtime w);
    Suspend await_transform(WaitUntil w);
    Suspend await_transform(WaitWhile w);
    Suspend await_transform(const Coroutine& c);
    Suspend await_transform(Routine&& nested);
    Suspend await_transform(std::shared_ptr<AsyncOperation> op);
  };

  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Hands the coroutine to the scheduler. The Routine is empty afterwards.
  std::unique_ptr<RoutineBody> TakeBody();

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

}  // namespace engine
