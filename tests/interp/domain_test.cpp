// Domains: loading from bytes, script versus host types, methods through the parents, calls with their
// arguments checked and exceptions captured, statics per domain, and what unloading releases.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "platform/interp/domain.h"
#include "platform/interp/invoke.h"
#include "platform/interp/text.h"
#include "tests/common/log_capture.h"
#include "tests/interp/interp_fixture.h"

namespace {

using interp::Arg;
using interp::MethodSearch;
using interp_testing::DomainTest;

// Loads the "plain" fixture assembly into domain_ before each test and adds shorthands to find its
// classes, create objects and call methods.
class DomainWithPlain : public DomainTest {
 protected:
  void SetUp() override {
    DomainTest::SetUp();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can take the
    // assembly as loaded.
    ASSERT_TRUE(LoadFixture("plain"));
  }
  MonoClass* Class(const char* name) { return domain_->FindScriptClass(name); }
  // mono_object_new only allocates; the second call runs the parameterless constructor. The result
  // is a raw pointer and no handle, so a test that needs the object across collections pins it.
  MonoObject* New(const char* name) {
    MonoObject* o = mono_object_new(domain_->mono(), Class(name));
    mono_runtime_object_init(o);
    return o;
  }
  // Calls a method by name on `self` (or a static one of Derived) and gives its text form.
  interp::InvokeResult Call(MonoObject* self, const char* name, std::vector<Arg> args) {
    // The lookup starts at the object's own class, or at Derived when there is no object, and the
    // number of arguments picks the overload. If nothing matches, Invoke gets a null method and
    // reports "no method".
    MonoClass* k = self ? mono_object_get_class(self) : Class("Fixture.Derived");
    MonoMethod* m = domain_->FindMethod(k, name, static_cast<int>(args.size()));
    return interp::Invoke(m, self, args);
  }
  // A null object reads "(null)", which keeps it apart from the string "null" that Describe
  // returns for a null argument.
  static std::string Text(MonoObject* value) { return value ? interp::ToText(value) : "(null)"; }
  // Gives the static counter as it was before this call, or -1 if the call failed. Bump adds one
  // and returns the new value, so reading changes the counter: in a fresh domain Bump returns 1
  // and this gives 0, and the next reading gives 1.
  int Counter() {
    interp::InvokeResult r = Call(nullptr, "Bump", {});
    return r.ok() ? *static_cast<int*>(mono_object_unbox(r.value)) - 1 : -1;
  }
};

TEST_F(DomainWithPlain, TellsScriptTypesFromHostTypes) {
  MonoClass* derived = Class("Fixture.Derived");
  ASSERT_TRUE(derived);
  EXPECT_TRUE(domain_->IsScriptClass(derived));
  // Each search keeps to its own side: script lookup doesn't find a host type, and host lookup
  // below doesn't find a script type.
  EXPECT_EQ(domain_->FindScriptClass("System.String"), nullptr);
  MonoClass* string_class = domain_->FindHostClass("System.String");
  ASSERT_TRUE(string_class);
  EXPECT_FALSE(domain_->IsScriptClass(string_class));
  EXPECT_EQ(domain_->FindHostClass("Fixture.Derived"), nullptr);
  // Nested types by either spelling; malformed and unknown names find nothing.
  EXPECT_TRUE(Class("Fixture.Outer/Inner"));
  // Both spellings must give the same class pointer, not just two classes that are found.
  EXPECT_EQ(Class("Fixture.Outer/Inner"), Class("Fixture.Outer+Inner"));
  for (const char* missing : {"", ".", "Fixture.", "Fixture.Nope", "Fixture.Outer/Nope", "Derived"})
    EXPECT_EQ(Class(missing), nullptr) << missing;
}

TEST_F(DomainWithPlain, FindsMethodsThroughScriptParentsOnly) {
  // Each row is searched from Fixture.Derived. declared_by is the class that holds the method
  // found, not the one where the search began, so Twice reports Fixture.Base.
  struct Case {
    const char* name;
    int params;
    MethodSearch search;
    const char* declared_by;  // null: not found
  } cases[] = {
      {"Twice", 1, MethodSearch::ScriptClasses, "Fixture.Base"},
      {"Who", 0, MethodSearch::ScriptClasses, "Fixture.Derived"},
      {"Who", 1, MethodSearch::ScriptClasses, "Fixture.Derived"},
      {"Twice", 2, MethodSearch::ScriptClasses, nullptr},
      {"Missing", 0, MethodSearch::ScriptClasses, nullptr},
      // A host method of the same name is no script method...
      {"GetHashCode", 0, MethodSearch::ScriptClasses, nullptr},
      // ...unless the search asks for every base.
      {"GetHashCode", 0, MethodSearch::AllBases, "System.Object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "/" + std::to_string(c.params));
    MonoMethod* m = domain_->FindMethod(Class("Fixture.Derived"), c.name, c.params, c.search);
    if (!c.declared_by) {
      EXPECT_EQ(m, nullptr);
      continue;
    }
    ASSERT_TRUE(m);
    EXPECT_EQ(interp::ClassName(mono_method_get_class(m)), c.declared_by);
  }
}

TEST_F(DomainWithPlain, CachesLookupsMissesIncluded) {
  MonoClass* k = Class("Fixture.Derived");
  // Taken as a baseline, so that the check below counts only the entries these lookups add.
  const std::size_t before = domain_->methods().size();
  MonoMethod* first = domain_->FindMethod(k, "Who", 0);
  EXPECT_EQ(domain_->FindMethod(k, "Who", 0), first);
  EXPECT_EQ(domain_->FindMethod(k, "Nope", 0), nullptr);
  EXPECT_EQ(domain_->FindMethod(k, "Nope", 0), nullptr);
  // Four lookups with two different keys, one found and one missing, add two entries. The repeated
  // miss is answered from the cache too.
  EXPECT_EQ(domain_->methods().size(), before + 2);
}

TEST_F(DomainWithPlain, CallsWithArgumentsThatFitTheirParameters) {
  MonoObject* derived = New("Fixture.Derived");
  // mono_value_box copies the 4 into a new object, so the temporary array needs to live only until
  // the end of this statement.
  MonoObject* boxed = mono_value_box(domain_->mono(), mono_get_int32_class(), std::array<int, 1>{4}.data());
  // An int parameter takes a plain value or a boxed one: Twice turns 21 into 42 and the boxed 4
  // into 8. A null object is accepted where the parameter is a reference type, as Describe shows.
  struct Case {
    const char* method;
    std::vector<Arg> args;
    const char* result;
  } cases[] = {
      {"Half", {Arg::Float(3)}, "1.5"},
      {"Not", {Arg::Bool(true)}, "False"},
      {"Next", {Arg::Int64(41)}, "42"},
      {"Double", {Arg::Double(2.5)}, "5"},
      {"Twice", {Arg::Int32(21)}, "42"},
      {"Twice", {Arg::Object(boxed)}, "8"},
      {"Echo", {Arg::Object(reinterpret_cast<MonoObject*>(interp::NewString("hi")))}, "hi"},
      {"Describe", {Arg::Object(derived)}, "derived"},
      {"Describe", {Arg::Object(nullptr)}, "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    interp::InvokeResult r = Call(derived, c.method, c.args);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(Text(r.value), c.result);
  }
}

TEST_F(DomainWithPlain, RefusesArgumentsThatDoNotFitAndCallsNothing) {
  MonoObject* derived = New("Fixture.Derived");
  MonoObject* unrelated = New("Fixture.Unrelated");
  // The methods are looked up here and not through Call, which searches by argument count and by
  // the object's class. There, Twice without arguments would end as "no method" and never reach
  // the parameter check.
  MonoMethod* twice = domain_->FindMethod(Class("Fixture.Derived"), "Twice", 1);
  MonoMethod* describe = domain_->FindMethod(Class("Fixture.Derived"), "Describe", 1);
  MonoMethod* boom = domain_->FindMethod(Class("Fixture.Derived"), "Boom", 0);
  // This reading itself bumps the counter, so the reading at the end must be exactly one higher. A
  // single run of Boom would make it 101 higher.
  const int counter = Counter();
  struct Case {
    MonoMethod* method;
    MonoObject* self;
    std::vector<Arg> args;
    const char* error;
  } cases[] = {
      {twice, derived, {Arg::Float(1)}, "is System.Int32, not float"},
      {twice, derived, {Arg::Object(nullptr)}, "is System.Int32, not null"},
      {twice, derived, {}, "takes 1 parameters, not 0"},
      {describe, derived, {Arg::Object(unrelated)}, "not Fixture.Unrelated"},
      {describe, derived, {Arg::Int32(1)}, "not int"},
      {boom, nullptr, {}, "needs an object"},
      {boom, unrelated, {}, "cannot run on an object of Fixture.Unrelated"},
      {nullptr, derived, {}, "no method"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    interp::InvokeResult r = interp::Invoke(c.method, c.self, c.args);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    // A refusal has only an error text. An exception object would mean that script code had run
    // and thrown.
    EXPECT_EQ(r.exception, nullptr);
  }
  // Boom adds 100 before it throws: none of the refused calls ran it.
  EXPECT_EQ(Counter(), counter + 1);
}

TEST_F(DomainWithPlain, ReturnsAScriptExceptionAsTextWithItsStack) {
  const int counter = Counter();
  interp::InvokeResult r = Call(New("Fixture.Derived"), "Boom", {});
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.exception, nullptr);
  EXPECT_EQ(r.value, nullptr);
  // With symbols loaded, the text has to name the exception type, its message, both methods on the
  // stack and the source file.
  for (const char* part : {"System.InvalidOperationException", "boom from the fixture",
                           "Fixture.Derived.Inner", "Fixture.Derived.Boom", "Plain.cs:"})
    EXPECT_NE(r.error.find(part), std::string::npos) << part << " in " << r.error;
  // One comes from the Bump in the first reading and 100 from Boom: what a method changed before
  // it threw stays changed.
  EXPECT_EQ(Counter(), counter + 101);

  // Without symbols the stack still names the methods, but no file.
  auto bare = interp::Domain::Create("bare");
  ASSERT_TRUE(LoadFixture("plain", false, bare.get()));
  // The class, the method and the object all have to come from the bare domain; those of domain_
  // belong to another load of the assembly.
  MonoClass* k = bare->FindScriptClass("Fixture.Derived");
  MonoObject* o = mono_object_new(bare->mono(), k);
  interp::InvokeResult no_lines = interp::Invoke(bare->FindMethod(k, "Boom", 0), o);
  EXPECT_NE(no_lines.error.find("Fixture.Derived.Inner"), std::string::npos);
  EXPECT_EQ(no_lines.error.find("Plain.cs:"), std::string::npos) << no_lines.error;
}

TEST_F(DomainWithPlain, KeepsStaticsPerDomain) {
  const int here = Counter();
  // The second reading is one higher because the first one bumped the counter.
  EXPECT_EQ(Counter(), here + 1);
  auto other = interp::Domain::Create("other");
  ASSERT_TRUE(LoadFixture("plain", true, other.get()));
  MonoClass* k = other->FindScriptClass("Fixture.Derived");
  interp::InvokeResult r = interp::Invoke(other->FindMethod(k, "Bump", 0), nullptr);
  ASSERT_TRUE(r.ok()) << r.error;
  // The first Bump in this domain gives 1, although the counter in domain_ has been bumped twice
  // by now.
  EXPECT_EQ(*static_cast<int*>(mono_object_unbox(r.value)), 1);
  other->Unload();
  // The same assembly in a fresh domain after an unload starts from zero again.
  auto fresh = interp::Domain::Create("fresh");
  ASSERT_TRUE(LoadFixture("plain", true, fresh.get()));
  k = fresh->FindScriptClass("Fixture.Derived");
  r = interp::Invoke(fresh->FindMethod(k, "Bump", 0), nullptr);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(*static_cast<int*>(mono_object_unbox(r.value)), 1);
  // Goes back to the fixture's domain after working in the others, before its counter is read
  // again.
  domain_->MakeCurrent();
  // This is the third reading here, hence two more than the first. The bumps in the other two
  // domains left no trace.
  EXPECT_EQ(Counter(), here + 2);
}

TEST_F(DomainWithPlain, PinnedObjectsSurviveCollections) {
  // The raw pointer isn't kept, so the test relies on the handle to hold the object through the
  // collections.
  interp::GcHandle pinned = domain_->handles().Pin(New("Fixture.Derived"));
  for (int i = 0; i < 3; ++i) interp::CollectGarbage();
  MonoObject* o = pinned.Target();
  ASSERT_TRUE(o);
  // Calling a method shows that the object is still intact, which a non-null pointer alone
  // wouldn't prove.
  EXPECT_EQ(Text(Call(o, "Who", {}).value), "derived");
}

TEST_F(DomainWithPlain, UnloadingReleasesEverythingOfTheDomain) {
  interp::GcHandle pinned = domain_->handles().Pin(New("Fixture.Derived"));
  // A watched object counts in handles() just like a pinned one, which makes the size 2 below.
  interp::GcHandle watched = domain_->handles().Watch(New("Fixture.Base"));
  // Puts an entry into the method cache, so that finding it empty after the unload means
  // something.
  domain_->FindMethod(Class("Fixture.Derived"), "Who", 0);
  bool listener_saw_handles = false;
  // Unload must call its listeners while the handles still resolve, so that they can reach their
  // objects one last time.
  domain_->OnUnload([&] { listener_saw_handles = pinned.Target() != nullptr; });
  ASSERT_EQ(domain_->handles().size(), 2u);
  ASSERT_GT(domain_->methods().size(), 0u);

  domain_->Unload();
  EXPECT_TRUE(listener_saw_handles);
  EXPECT_FALSE(domain_->IsLoaded());
  EXPECT_EQ(domain_->handles().size(), 0u);
  EXPECT_EQ(domain_->methods().size(), 0u);
  EXPECT_TRUE(domain_->images().empty());
  // The handle variables outlive the domain, so they must turn into unset handles that give null
  // and not keep a stale pointer.
  EXPECT_EQ(pinned.Target(), nullptr);
  EXPECT_FALSE(pinned.IsSet());
  EXPECT_EQ(watched.Target(), nullptr);
  // Resetting a handle that the unload already released does nothing, and neither does the second
  // Unload below.
  pinned.Reset();
  EXPECT_FALSE(domain_->handles().Pin(nullptr).IsSet());
  domain_->Unload();

  testing_support::LogCapture log;
  std::string error;
  const auto bytes = interp_testing::Assembly("plain");
  // A late load gives null and an error text, and the domain doesn't come back to life.
  EXPECT_EQ(domain_->Load({.name = "late.dll", .bytes = bytes}, &error), nullptr);
  EXPECT_NE(error.find("unloaded"), std::string::npos);
}

TEST_F(DomainTest, RefusesJunkCleanly) {
  testing_support::LogCapture log;
  const std::vector<std::uint8_t> junk(100, 'x');
  std::string error;
  // Without a policy the runtime itself rejects the bytes. With one, the same bytes fail in the
  // policy's own reading of the assembly, hence the different error below.
  EXPECT_EQ(domain_->Load({.name = "junk.dll", .bytes = junk}, &error), nullptr);
  EXPECT_NE(error.find("refused the image"), std::string::npos) << error;
  const interp::AssemblyPolicy policy{{"mscorlib"}, false};
  EXPECT_EQ(domain_->Load({.name = "junk.dll", .bytes = junk, .policy = &policy}, &error), nullptr);
  EXPECT_NE(error.find("malformed assembly"), std::string::npos) << error;
  EXPECT_EQ(domain_->Load({.name = "empty.dll", .bytes = {}}, &error), nullptr);
  // Two of the three refusals are for junk.dll; the third load goes by the name empty.dll.
  EXPECT_EQ(log.Count("[interp] junk.dll was not loaded"), 2);
  EXPECT_TRUE(domain_->images().empty());
  // The domain is still usable.
  EXPECT_TRUE(LoadFixture("plain"));
}

TEST_F(DomainTest, RefusesAnAssemblyThePolicyForbidsBeforeTheRuntimeSeesIt) {
  testing_support::LogCapture log;
  const auto bytes = interp_testing::Assembly("pinvoke");
  const interp::AssemblyPolicy policy{{"mscorlib", "System", "System.Core"}, false};
  std::string error;
  EXPECT_EQ(domain_->Load({.name = "native.dll", .bytes = bytes, .policy = &policy}, &error), nullptr);
  // The error names the library and the function, so the reader can see which import was refused.
  EXPECT_NE(error.find("libc!getpid"), std::string::npos);
  EXPECT_TRUE(log.Contains("[interp] native.dll was not loaded: it imports native code: libc!getpid"));
  // The refused assembly leaves no class behind in the domain.
  EXPECT_EQ(domain_->FindScriptClass("Fixture.Native"), nullptr);
}

TEST_F(DomainTest, JunkSymbolsLeaveTheAssemblyUsable) {
  const auto bytes = interp_testing::Assembly("plain");
  const std::vector<std::uint8_t> junk(64, 0x5A);
  // Unreadable symbols don't fail the load, and the error pointer may be left out.
  ASSERT_TRUE(domain_->Load({.name = "plain.dll", .bytes = bytes, .symbols = junk}));
  MonoClass* k = domain_->FindScriptClass("Fixture.Derived");
  EXPECT_TRUE(interp::Invoke(domain_->FindMethod(k, "Bump", 0), nullptr).ok());
}

}  // namespace
