#pragma once
// Script iterators as engine routines. A script's IEnumerator is stepped from C++ through its adaptor
// object: advance ("MoveNext"), then read what it yielded ("get_Current") and turn that into the engine
// wait it stands for.
//
// What a routine may yield: null (the next frame), WaitForSeconds (game time), WaitForSecondsRealtime,
// WaitForEndOfFrame, WaitForFixedUpdate (after at least one fixed step), a CustomYieldInstruction such
// as WaitUntil and WaitWhile (asked once a frame), a Coroutine (its end), another IEnumerator (run as a
// nested routine on the same component, and waited for); anything else waits one frame. A script
// exception ends the routine and is logged with the script's stack.
#include <memory>
#include <string_view>
#include <vector>

#include <mono/metadata/object.h>

#include "platform/engine/mono_behaviour.h"
#include "platform/engine/routine.h"
#include "platform/interp/gc_handle.h"
#include "script/CrossBindingAdaptor.h"

namespace NV::Plugin::IL {

class ScriptDomain;

class CoroutineAdapter : public CrossBindingAdaptor {
 public:
  // The stepping of one script enumerator. Safe to keep after its domain has gone: it then reports the
  // routine as finished without touching the domain.
  class Adaptor {
   public:
    Adaptor(ScriptDomain& domain, std::shared_ptr<interp::GcHandle> enumerator,
            engine::Ref<engine::MonoBehaviour> owner);

    // What the routine waits for after one step.
    struct Step {
      enum class Kind {
        Done,
        NextFrame,
        EndOfFrame,
        GameSeconds,
        RealSeconds,
        FixedStep,
        Until,
        Routine,
        Nested
      };
      Kind kind = Kind::Done;
      float seconds = 0;
      std::function<bool()> condition{};  // Until: true once the routine may resume
      engine::Coroutine routine{};        // Routine
      std::shared_ptr<Adaptor> nested{};  // Nested
    };
    // Advances the enumerator once and reads what it yielded.
    Step MoveNext();
    // Whether the instruction the routine waits on lets it go on (asked once a frame).
    bool InstructionDone();
    // The script enumerator; null once its domain has gone.
    MonoObject* ILInstance() const { return enumerator_->Target(); }
    const std::shared_ptr<interp::GcHandle>& enumerator() const { return enumerator_; }

   private:
    Step Classify(MonoObject* current);
    std::string Where() const;

    ScriptDomain& domain_;
    std::shared_ptr<interp::GcHandle> enumerator_;
    engine::Ref<engine::MonoBehaviour> owner_;
    MonoMethod* move_next_ = nullptr;
    MonoMethod* current_ = nullptr;
    // The CustomYieldInstruction being waited on, and its keepWaiting.
    interp::GcHandle instruction_;
    MonoMethod* keep_waiting_ = nullptr;
  };

  // The engine routine that drives `adaptor` to its end.
  static engine::Routine Run(std::shared_ptr<Adaptor> adaptor);

  std::vector<std::string_view> BaseCLRTypes() const override;
  std::string_view AdaptorName() const override { return "CoroutineAdapter.Adaptor"; }
  // Adaptor objects are made when a routine starts, not per script object.
  engine::Object* CreateCLRInstance(ScriptDomain&, MonoObject*) override { return nullptr; }
};

}  // namespace NV::Plugin::IL
