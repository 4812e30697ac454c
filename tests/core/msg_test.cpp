/*
 * Drives the message bus Msg: handlers are added under a name, TriggerMsg runs those whose
 * signature agrees with the arguments, and each run leaves a text in a vector that the test then
 * compares. Plain functions can't capture, so they reach the fixture's vector through g_calls,
 * which SetUp points at it and TearDown clears. The two parameterized suites build their own bus
 * and take handlers from factories in their case tables. Script handlers are played by a class
 * that carries a signature and an origin made at run time.
 */
#include "core/Msg.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/MsgType.h"
#include "platform/engine/object.h"
#include "tests/common/log_capture.h"

namespace {

using NV::Game::Core::IMsgHandlerImpl;
using NV::Game::Core::kLobbyOrigin;
using NV::Game::Core::Msg;
using NV::Game::Core::MsgArgKind;
using NV::Game::Core::MsgArgs;
using NV::Game::Core::MsgHandler;
using NV::Game::Core::MsgOrigin;
using NV::Game::Core::MsgSignature;
using NV::Game::Core::MsgSignatureError;
using NV::Game::Core::MsgType;

// Stands in for the engine texture the lobby receives with "SAVE_IMAGE".
struct FakeTexture : engine::Object {
  int width = 0;
};

}  // namespace

// The name a script class standing for FakeTexture would declare.
template <>
struct NV::Game::Core::MsgObjectTypeName<FakeTexture> {
  // This text becomes the objectType in the argument descriptor, so script signatures below must
  // repeat it exactly to match FakeTexture*. The specialization has to come before the first use
  // of a signature with FakeTexture, and outside the unnamed namespace.
  static constexpr std::string_view value = "Engine.FakeTexture";
};

namespace {

// Null outside a MsgTest. RecordA, RecordB and RecordInt use it unchecked, so other suites may
// compare, add and remove these functions but must not trigger them.
std::vector<std::string>* g_calls = nullptr;

void RecordA() {
  g_calls->push_back("A");
}
void RecordB() {
  g_calls->push_back("B");
}
void RecordInt(int v) {
  g_calls->push_back("int " + std::to_string(v));
}

// Target for MsgHandler::Bind. The tag tells instances apart in the record, as in "lobby home
// bye". Calls may be null while an instance serves for comparing alone.
struct Listener {
  std::vector<std::string>* calls;
  std::string tag;
  void OnHome(const std::string& text) { calls->push_back(tag + " home " + text); }
  void OnOther(const std::string& text) { calls->push_back(tag + " other " + text); }
  // Const, so that it can be bound through a pointer to const; the const_member case needs that.
  void OnConst(int v) const { calls->push_back(tag + " const " + std::to_string(v)); }
};

// A handler as a town's script runtime would plug it in: its signature is built at run time, it belongs
// to a script domain and it reads the slots itself.
class FakeScriptHandler final : public IMsgHandlerImpl {
 public:
  FakeScriptHandler(MsgOrigin domain, MsgSignature signature, std::function<void(const MsgArgs&)> body)
      : domain_(domain), signature_(signature), body_(std::move(body)) {}

  void Invoke(const MsgArgs& args) override { body_(args); }
  const MsgSignature& Signature() const override { return signature_; }
  // Equal to itself alone: two script handlers with the same domain, signature and body still
  // count as different, and removal needs the very handler that was added.
  bool Equals(const IMsgHandlerImpl& other) const override { return this == &other; }
  // RemoveHandlersOfOrigin selects by this value, so the domain given at construction decides
  // which sweep takes the handler.
  MsgOrigin Origin() const override { return domain_; }

 private:
  MsgOrigin domain_;
  MsgSignature signature_;
  std::function<void(const MsgArgs&)> body_;
};

class MsgTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls = &calls; }
  // The vector dies with the fixture, so the global must not keep pointing at it.
  void TearDown() override { g_calls = nullptr; }

  // Each call makes a new closure, and two of them never compare equal, even with the same tag. A
  // test that wants to remove a recorder must keep the handler returned here.
  MsgHandler Recorder(std::string tag) {
    return MsgHandler::Make([this, tag] { calls.push_back(tag); });
  }
  // The body ignores its slots, so a test may give it a signature of its choice and still get just
  // the tag in the record.
  MsgHandler Script(MsgOrigin domain, MsgSignature signature, std::string tag) {
    return MsgHandler(std::make_shared<FakeScriptHandler>(
        domain, signature, [this, tag](const MsgArgs&) { calls.push_back(tag); }));
  }
  // Gives 0 both for an absent name and for a present name with an empty set; ContainsMsg is what
  // separates the two.
  std::size_t HandlerCount(std::string_view name) const {
    auto it = bus.TheRouter().find(name);
    return it == bus.TheRouter().end() ? 0 : it->second.size();
  }

  Msg bus;
  std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

// --- adding, removing, triggering -------------------------------------------------------------------

TEST_F(MsgTest, HandlersRunInOrderAddedAndOncePerAddition) {
  bus.AddMsgListener("m", RecordA);
  bus.AddMsgListener("m", RecordB);
  bus.AddMsgListener("m", RecordA);
  bus.TriggerMsg("m");
  EXPECT_EQ(calls, (Calls{"A", "B", "A"}));

  // One removal takes the last occurrence only: A still runs first.
  calls.clear();
  bus.RemoveMsgListener("m", RecordA);
  bus.TriggerMsg("m");
  // From A, B, A the removal leaves A, B. Taking the first occurrence instead would have left B,
  // A.
  EXPECT_EQ(calls, (Calls{"A", "B"}));
}

TEST_F(MsgTest, RemovingTheLastHandlerRemovesTheName) {
  bus.AddMsgListener("m", RecordA);
  // The second addition counts separately, so the first removal leaves one A and the name stays;
  // the second removal takes the name with it.
  bus.AddMsgListener("m", RecordA);
  bus.RemoveMsgListener("m", RecordA);
  EXPECT_TRUE(bus.ContainsMsg("m"));
  bus.RemoveMsgListener("m", RecordA);
  EXPECT_FALSE(bus.ContainsMsg("m"));
  bus.TriggerMsg("m");
  EXPECT_TRUE(calls.empty());
}

TEST_F(MsgTest, RemovingAHandlerNotInTheSetChangesNothing) {
  bus.AddMsgListener("m", RecordA);
  bus.RemoveMsgListener("m", RecordB);
  // A new closure with the same signature as the set, so it is identity and not a signature clash
  // that makes this removal miss.
  bus.RemoveMsgListener("m", Recorder("fresh"));
  // Removing under an unknown name must not create an entry for it, which the ContainsMsg check
  // below confirms.
  bus.RemoveMsgListener("absent", RecordA);
  EXPECT_EQ(HandlerCount("m"), 1u);
  EXPECT_FALSE(bus.ContainsMsg("absent"));
  bus.TriggerMsg("m");
  EXPECT_EQ(calls, (Calls{"A"}));
}

TEST_F(MsgTest, TriggeringANameNobodyListensToDoesNothing) {
  bus.TriggerMsg("nobody");
  bus.TriggerMsg("nobody", 1, std::string("x"));
  EXPECT_FALSE(bus.ContainsMsg("nobody"));
  // A lookup that inserts on a miss, as operator[] of a map does, would leave an entry for the
  // name here.
  EXPECT_TRUE(bus.TheRouter().empty());
}

TEST_F(MsgTest, NullHandlerOnlyMakesTheNamePresent) {
  bus.AddMsgListener("m", MsgHandler());
  EXPECT_TRUE(bus.ContainsMsg("m"));
  EXPECT_EQ(HandlerCount("m"), 0u);
  bus.TriggerMsg("m");

  // An empty set has no signature yet: any handler fits.
  bus.AddMsgListener("m", RecordInt);
  bus.AddMsgListener("m", MsgHandler());  // no signature to clash with
  // A null function pointer turns into a null handler despite its typed signature, so the set
  // keeps its single RecordInt.
  bus.AddMsgListener("m", static_cast<void (*)(int)>(nullptr));
  EXPECT_EQ(HandlerCount("m"), 1u);
  bus.TriggerMsg("m", 5);
  EXPECT_EQ(calls, (Calls{"int 5"}));
}

TEST_F(MsgTest, RemovingFromANameWithAnEmptySetRemovesTheName) {
  bus.AddMsgListener("m", MsgHandler());
  // RecordA was never in the set. With a handler left in the set the same call would change
  // nothing; with none left, the name goes.
  bus.RemoveMsgListener("m", RecordA);
  EXPECT_FALSE(bus.ContainsMsg("m"));
}

TEST_F(MsgTest, SignatureStaysUntilTheNameIsRemoved) {
  // Two Make calls give two distinct handlers, so removing the first leaves the second in place.
  const MsgHandler first = MsgHandler::Make([](int) {});
  const MsgHandler second = MsgHandler::Make([](int) {});
  bus.AddMsgListener("m", first);
  bus.AddMsgListener("m", second);
  bus.RemoveMsgListener("m", first);
  // The handler that brought the (int) signature is gone, yet a handler without arguments is still
  // refused, since the name lives on through the second one.
  EXPECT_THROW(bus.AddMsgListener("m", RecordA), MsgSignatureError);

  bus.RemoveMsgListener("m", second);
  ASSERT_FALSE(bus.ContainsMsg("m"));
  bus.AddMsgListener("m", RecordA);
  bus.TriggerMsg("m");
  EXPECT_EQ(calls, (Calls{"A"}));
}

// Names are compared a word at a time: a difference in any byte, at any length, must tell them apart.
TEST_F(MsgTest, NamesDifferingInOneByteAreDistinct) {
  // With eight-byte words the lengths run from a single partial word, over the exact fits 8 and
  // 16, to 19, which is two words and three bytes over. Each position is changed in turn, so both
  // whole words and the tail are covered.
  for (std::size_t length = 1; length <= 19; ++length) {
    const std::string name(length, 'a');
    Msg local;
    local.AddMsgListener(name, Recorder(name));
    for (std::size_t i = 0; i < length; ++i) {
      std::string other = name;
      other[i] = 'b';
      local.TriggerMsg(other);
      EXPECT_FALSE(local.ContainsMsg(other)) << other;
    }
    // The name cut by its last byte, which for length 1 is the empty name, must not match either.
    local.TriggerMsg(name.substr(0, length - 1));
    // A copy with equal bytes at another address: names match by content, not by where the text is
    // stored.
    local.TriggerMsg(std::string(name));
  }
  // One hit for each length from 1 to 19. A false match on a changed or shortened name would raise
  // the count.
  ASSERT_EQ(calls.size(), 19u);
  EXPECT_EQ(calls.back(), std::string(19, 'a'));
}

// Triggers remember where they found a name; every way of removing a name must forget it.
TEST_F(MsgTest, RemovedNamesAreNotReachedThroughEarlierTriggers) {
  // One way of making a name disappear, with a handler that this way can remove.
  struct Case {
    const char* label;
    MsgHandler handler;
    std::function<void(Msg&)> remove;
  };
  // Origin 4 lets the origin sweep find it. The empty signature lets RecordB join later and the
  // trigger without arguments reach both.
  const MsgHandler script = Script(4, MsgSignature{}, "script");
  const std::vector<Case> cases = {
      {"RemoveMsgListener", RecordA, [](Msg& b) { b.RemoveMsgListener("m", RecordA); }},
      {"Cleanup", RecordA, [](Msg& b) { b.Cleanup(); }},
      {"RemoveHandlersOfOrigin", script, [](Msg& b) { b.RemoveHandlersOfOrigin(4); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Msg local;
    calls.clear();
    local.AddMsgListener("m", c.handler);
    local.TriggerMsg("m");
    c.remove(local);
    ASSERT_FALSE(local.ContainsMsg("m"));
    local.TriggerMsg("m");
    local.AddMsgListener("m", RecordB);
    local.TriggerMsg("m");
    // One call from before the removal and one from RecordB. A trigger that still followed the
    // remembered place would add a third call or miss RecordB.
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls.back(), "B");
  }
}

TEST_F(MsgTest, GetInstanceIsOneBus) {
  EXPECT_EQ(&Msg::getInstance(), &Msg::getInstance());
}

// --- signatures ------------------------------------------------------------------------------------

struct MismatchCase {
  const char* label;
  std::function<MsgHandler(Calls&)> existing;
  std::function<void(Msg&)> triggerExisting;
  std::function<MsgHandler(Calls&)> added;
  std::function<void(Msg&)> triggerAdded;
};

// P is the parameter list of the handler to be made, so the signature is chosen by the template
// arguments while the body just stores the tag. An empty list gives a handler without arguments.
template <class... P>
std::function<MsgHandler(Calls&)> Recording(const char* tag) {
  return [tag](Calls& calls) { return MsgHandler::Make([&calls, tag](P...) { calls.push_back(tag); }); };
}

// Typed nulls: the static type of the pointer selects the object type in the signature, which a
// bare nullptr would not give. Both hold the same value, so the type is the sole difference.
FakeTexture* const kNoTexture = nullptr;
engine::Object* const kNoObject = nullptr;

class MsgMismatchTest : public ::testing::TestWithParam<MismatchCase> {};

// A clash is loud when adding but silent when removing or triggering. In all three cases the
// existing handler must stay in place and stay reachable, which the last two checks confirm.
TEST_P(MsgMismatchTest, AddFailsRemoveAndTriggerDoNothing) {
  const MismatchCase& c = GetParam();
  Msg bus;
  Calls calls;
  const MsgHandler existing = c.existing(calls);
  const MsgHandler added = c.added(calls);
  bus.AddMsgListener(MsgType::HOME, existing);

  // The refused addition must leave the set as it was; the size check below would show 2 if the
  // handler went in before the comparison.
  EXPECT_THROW(bus.AddMsgListener(MsgType::HOME, added), MsgSignatureError);
  bus.RemoveMsgListener(MsgType::HOME, added);
  c.triggerAdded(bus);
  EXPECT_TRUE(calls.empty());

  ASSERT_EQ(bus.TheRouter().find(MsgType::HOME)->second.size(), 1u);
  c.triggerExisting(bus);
  EXPECT_EQ(calls, (Calls{"existing"}));
}

INSTANTIATE_TEST_SUITE_P(
    Msg, MsgMismatchTest,
    ::testing::Values(
        // A text handler for "gohome" while a no-argument one listens.
        MismatchCase{"none_vs_text", Recording<>("existing"), [](Msg& b) { b.TriggerMsg(MsgType::HOME); },
                     Recording<const std::string&>("added"),
                     [](Msg& b) { b.TriggerMsg(MsgType::HOME, std::string("x")); }},
        MismatchCase{"int32_vs_int64", Recording<int>("existing"),
                     [](Msg& b) { b.TriggerMsg(MsgType::HOME, 1); }, Recording<std::int64_t>("added"),
                     [](Msg& b) { b.TriggerMsg(MsgType::HOME, std::int64_t{1}); }},
        MismatchCase{"float_vs_double", Recording<float>("existing"),
                     [](Msg& b) { b.TriggerMsg(MsgType::HOME, 1.0f); }, Recording<double>("added"),
                     [](Msg& b) { b.TriggerMsg(MsgType::HOME, 1.0); }},
        MismatchCase{"bool_vs_int", Recording<bool>("existing"),
                     [](Msg& b) { b.TriggerMsg(MsgType::HOME, true); }, Recording<int>("added"),
                     [](Msg& b) { b.TriggerMsg(MsgType::HOME, 1); }},
        MismatchCase{"text_vs_int", Recording<std::string>("existing"),
                     [](Msg& b) { b.TriggerMsg(MsgType::HOME, "x"); }, Recording<int>("added"),
                     [](Msg& b) { b.TriggerMsg(MsgType::HOME, 1); }},
        MismatchCase{"object_types", Recording<FakeTexture*>("existing"),
                     [](Msg& b) { b.TriggerMsg(MsgType::HOME, kNoTexture); },
                     Recording<engine::Object*>("added"),
                     [](Msg& b) { b.TriggerMsg(MsgType::HOME, kNoObject); }},
        MismatchCase{"argument_order", Recording<int, float>("existing"),
                     [](Msg& b) { b.TriggerMsg(MsgType::HOME, 1, 2.0f); }, Recording<float, int>("added"),
                     [](Msg& b) { b.TriggerMsg(MsgType::HOME, 2.0f, 1); }},
        MismatchCase{"argument_count", Recording<int>("existing"),
                     [](Msg& b) { b.TriggerMsg(MsgType::HOME, 1); }, Recording<int, int>("added"),
                     [](Msg& b) { b.TriggerMsg(MsgType::HOME, 1, 1); }},
        MismatchCase{"four_arguments", Recording<int, int, int, int>("existing"),
                     [](Msg& b) { b.TriggerMsg(MsgType::HOME, 1, 2, 3, 4); },
                     Recording<int, int, int>("added"),
                     [](Msg& b) { b.TriggerMsg(MsgType::HOME, 1, 2, 3); }}),
    [](const ::testing::TestParamInfo<MismatchCase>& info) { return std::string(info.param.label); });

// C++ spellings of one bus type share one signature: they join one set and one trigger reaches them all.
TEST_F(MsgTest, SpellingsOfOneTypeShareASignature) {
  bus.AddMsgListener("text", MsgHandler::Make([this](const std::string& s) { calls.push_back("ref " + s); }));
  bus.AddMsgListener("text", MsgHandler::Make([this](std::string s) { calls.push_back("value " + s); }));
  bus.AddMsgListener(
      "text", MsgHandler::Make([this](std::string_view s) { calls.push_back("view " + std::string(s)); }));
  // A pointer variable, beside the literal, which is a char array: a template deduces different
  // types for them, and both must end up as text.
  const char* cText = "c";
  bus.TriggerMsg("text", "literal");
  bus.TriggerMsg("text", cText);
  bus.TriggerMsg("text", std::string_view("view"));
  // Three triggers times three handlers: the entries are grouped by trigger, and within a trigger
  // they follow the order of addition.
  EXPECT_EQ(calls, (Calls{"ref literal", "value literal", "view literal", "ref c", "value c", "view c",
                          "ref view", "value view", "view view"}));

  calls.clear();
  // Long is expected to count as a 64-bit argument, which holds where long is 64 bits wide.
  bus.AddMsgListener("wide", MsgHandler::Make([this](long v) { calls.push_back(std::to_string(v)); }));
  bus.AddMsgListener("wide",
                     MsgHandler::Make([this](const long long& v) { calls.push_back(std::to_string(v)); }));
  // 2 to the power 40 is 1099511627776, too large for 32 bits, so a handler that read its slot too
  // narrowly would record another number. The shift needs the 64-bit operand, as shifting a 32-bit
  // int by 40 is undefined.
  bus.TriggerMsg("wide", std::int64_t{1} << 40);
  bus.TriggerMsg("wide", 7LL);
  EXPECT_EQ(calls, (Calls{"1099511627776", "1099511627776", "7", "7"}));
  bus.TriggerMsg("wide", 7);  // a 32-bit value is not a 64-bit one
  EXPECT_EQ(calls.size(), 4u);
}

TEST_F(MsgTest, TextArgumentReachesTheHomeHandler) {
  Listener lobby{&calls, "lobby"};
  bus.AddMsgListener(MsgType::HOME, MsgHandler::Bind(&lobby, &Listener::OnHome));
  // The literal and MsgType::HOME name the same message, so the two triggers reach one set.
  bus.TriggerMsg("gohome", std::string("bye"));
  // Empty text is still one text argument. It must arrive as such and not be taken for a trigger
  // without arguments.
  bus.TriggerMsg(MsgType::HOME, "");
  EXPECT_EQ(calls, (Calls{"lobby home bye", "lobby home "}));
}

TEST_F(MsgTest, ObjectArgumentIsPassedThroughAsThePointer) {
  FakeTexture texture;
  std::vector<const FakeTexture*> received;
  bus.AddMsgListener(MsgType::SAVE_IMAGE, MsgHandler::Make([&](FakeTexture* t) { received.push_back(t); }));
  // A handler may take the object as const: it is the same argument type.
  bus.AddMsgListener(MsgType::SAVE_IMAGE,
                     MsgHandler::Make([&](const FakeTexture* t) { received.push_back(t); }));
  bus.TriggerMsg("SAVE_IMAGE", &texture);
  bus.TriggerMsg("SAVE_IMAGE", static_cast<FakeTexture*>(nullptr));
  // The static type decides: a texture sent as its base is another argument type.
  bus.TriggerMsg("SAVE_IMAGE", static_cast<engine::Object*>(&texture));
  // Two accepted triggers times two handlers. The null pointer is delivered like another value, so
  // handlers of object arguments have to expect it; the trigger with the base type adds nothing.
  EXPECT_EQ(received, (std::vector<const FakeTexture*>{&texture, &texture, nullptr, nullptr}));
}

TEST_F(MsgTest, SignatureDescriptorsOfCxxTypes) {
  // The addresses are compared: spellings of the same types share one descriptor object, not
  // merely equal ones. The extra parentheses keep the macro from splitting at the commas between
  // template arguments.
  EXPECT_EQ((&MsgSignature::Of<int, const std::string&>()), (&MsgSignature::Of<std::int32_t, std::string>()));
  const MsgSignature& texture = MsgSignature::Of<const FakeTexture*>();
  ASSERT_EQ(texture.size(), 1u);
  EXPECT_EQ(texture[0].kind, MsgArgKind::Object);
  EXPECT_EQ(texture[0].objectType, "Engine.FakeTexture");
  // The base class carries a name of its own, which is what makes FakeTexture* and Object*
  // different argument types.
  EXPECT_EQ(MsgSignature::Of<engine::Object*>()[0].objectType, "engine::Object");
  EXPECT_EQ((MsgSignature::Of<bool, float, double, long>().ToString()), "(Bool, Float, Double, Int64)");
}

// --- identity -------------------------------------------------------------------------------------

struct IdentityCase {
  const char* label;
  std::function<MsgHandler()> a;
  std::function<MsgHandler()> b;
  bool same;
};

// The null vectors are never touched, because these listeners are only compared, added and
// removed. Static lifetime lets the case lambdas use them without capturing.
Listener g_first{nullptr, "first"};
Listener g_second{nullptr, "second"};
// Made once, so both factories of copies_of_a_closure return copies of one handler and not two
// separately made ones.
const MsgHandler g_lambda = MsgHandler::Make([](int) {});

class MsgIdentityTest : public ::testing::TestWithParam<IdentityCase> {};

// Checks equality in both directions and then its practical effect: removing b must take away the
// added a exactly when the two are equal.
TEST_P(MsgIdentityTest, EqualityDecidesRemoval) {
  const IdentityCase& c = GetParam();
  const MsgHandler a = c.a();
  const MsgHandler b = c.b();
  EXPECT_EQ(a == b, c.same);
  EXPECT_EQ(b == a, c.same);
  // A null handler adds nothing to a set, and a differing signature would stop the removal for
  // another reason than identity, so the second half would prove nothing about equality.
  if (!a || !b || *a.Signature() != *b.Signature()) return;

  Msg bus;
  bus.AddMsgListener("m", a);
  bus.RemoveMsgListener("m", b);
  EXPECT_EQ(bus.ContainsMsg("m"), !c.same);
}

// Functions are the same by address, however the handler was made, and bound members by object and
// member together. Closures are the same only as copies of one made handler: equal source text is
// not enough, and a closure that merely calls RecordA is not RecordA.
INSTANTIATE_TEST_SUITE_P(
    Msg, MsgIdentityTest,
    ::testing::Values(
        IdentityCase{"same_function", [] { return MsgHandler(RecordA); },
                     [] { return MsgHandler::Make(&RecordA); }, true},
        IdentityCase{"other_function", [] { return MsgHandler(RecordA); }, [] { return MsgHandler(RecordB); },
                     false},
        IdentityCase{"same_object_and_member", [] { return MsgHandler::Bind(&g_first, &Listener::OnHome); },
                     [] { return MsgHandler::Bind(&g_first, &Listener::OnHome); }, true},
        IdentityCase{"same_object_other_member", [] { return MsgHandler::Bind(&g_first, &Listener::OnHome); },
                     [] { return MsgHandler::Bind(&g_first, &Listener::OnOther); }, false},
        IdentityCase{"other_object_same_member", [] { return MsgHandler::Bind(&g_first, &Listener::OnHome); },
                     [] { return MsgHandler::Bind(&g_second, &Listener::OnHome); }, false},
        IdentityCase{"const_member",
                     [] { return MsgHandler::Bind(&std::as_const(g_first), &Listener::OnConst); },
                     [] { return MsgHandler::Bind(&std::as_const(g_first), &Listener::OnConst); }, true},
        IdentityCase{"copies_of_a_closure", [] { return g_lambda; }, [] { return g_lambda; }, true},
        IdentityCase{"two_makes_of_one_closure", [] { return MsgHandler::Make([](int) {}); },
                     [] { return MsgHandler::Make([](int) {}); }, false},
        IdentityCase{"closure_vs_function", [] { return MsgHandler::Make([] { RecordA(); }); },
                     [] { return MsgHandler(RecordA); }, false},
        IdentityCase{"null_and_null", [] { return MsgHandler(); }, [] { return MsgHandler(); }, true},
        IdentityCase{"null_and_handler", [] { return MsgHandler(); }, [] { return MsgHandler(RecordA); },
                     false}),
    [](const ::testing::TestParamInfo<IdentityCase>& info) { return std::string(info.param.label); });

// Unlike a null function pointer, which gives an empty handler, a null object or a null member
// throws at once. The casts supply the types that the template has to deduce.
TEST(MsgHandlerTest, BindingToNullIsRefused) {
  EXPECT_THROW(MsgHandler::Bind(static_cast<Listener*>(nullptr), &Listener::OnHome), std::invalid_argument);
  EXPECT_THROW(MsgHandler::Bind(&g_first, static_cast<void (Listener::*)(const std::string&)>(nullptr)),
               std::invalid_argument);
}

// --- during a trigger ------------------------------------------------------------------------------

TEST_F(MsgTest, ChangesDuringATriggerTakeEffectNextTime) {
  const MsgHandler late = Recorder("late");
  const MsgHandler removed = Recorder("removed");
  const MsgHandler changer = MsgHandler::Make([&] {
    calls.push_back("changer");
    bus.AddMsgListener("m", late);
    bus.RemoveMsgListener("m", removed);
  });
  bus.AddMsgListener("m", changer);
  bus.AddMsgListener("m", removed);

  bus.TriggerMsg("m");
  // The handler removed before its turn still runs and the one added does not, because the trigger
  // goes through the list as it stood at the start.
  EXPECT_EQ(calls, (Calls{"changer", "removed"}));
  calls.clear();
  bus.TriggerMsg("m");
  // The set was changer, late when this trigger began. The changer adds late once more, but that
  // second copy would run from the next trigger on.
  EXPECT_EQ(calls, (Calls{"changer", "late"}));
}

TEST_F(MsgTest, HandlerMayEmptyTheBusWhileItRuns) {
  // The first handler drops the name and everything else; the list of this trigger must survive it.
  bus.AddMsgListener("m", MsgHandler::Make([&] {
                       calls.push_back("cleanup");
                       // The bus drops its hold on the handler that is running now, so the trigger
                       // itself has to keep the closure and its captures alive until the call
                       // returns.
                       bus.Cleanup();
                     }));
  bus.AddMsgListener("m", Recorder("after"));
  bus.TriggerMsg("m");
  EXPECT_EQ(calls, (Calls{"cleanup", "after"}));
  EXPECT_FALSE(bus.ContainsMsg("m"));
}

TEST_F(MsgTest, ThrowingHandlersAreShieldedSilently) {
  testing_support::LogCapture log;
  bus.AddMsgListener("m", MsgHandler::Make([&](int) {
                       calls.push_back("throws error");
                       throw std::runtime_error("handler failed");
                     }));
  bus.AddMsgListener("m", MsgHandler::Make([&](int) {
                       calls.push_back("throws int");
                       // Not derived from std::exception, so a shield that caught only that type
                       // would let it through and the third handler would not run.
                       throw 42;
                     }));
  bus.AddMsgListener("m", MsgHandler::Make([&](int v) { calls.push_back("runs " + std::to_string(v)); }));

  EXPECT_NO_THROW(bus.TriggerMsg("m", 3));
  EXPECT_EQ(calls, (Calls{"throws error", "throws int", "runs 3"}));
  // Nothing is logged for either exception; the capture is set up before the trigger so that a
  // line from it would be seen.
  EXPECT_TRUE(log.lines().empty());
}

// --- cleanup and origins ---------------------------------------------------------------------------

TEST_F(MsgTest, CleanupKeepsPermanentNamesWithTheirHandlers) {
  bus.MarkAsPermanent("keep");
  bus.MarkAsPermanent("keep");
  // A mark alone doesn't make the name present, which the size check after Cleanup relies on.
  bus.MarkAsPermanent("never added");
  bus.AddMsgListener("keep", RecordA);
  bus.AddMsgListener("drop", RecordB);
  // Present with an empty set and not marked: Cleanup must take such names too.
  bus.AddMsgListener(MsgType::HOME, MsgHandler());

  bus.Cleanup();
  // Just "keep" remains. "drop" and the empty name are gone, and "never added" never had an entry.
  EXPECT_EQ(bus.TheRouter().size(), 1u);
  bus.TriggerMsg("keep");
  bus.TriggerMsg("drop");
  EXPECT_EQ(calls, (Calls{"A"}));

  // The marks stay for later towns.
  bus.AddMsgListener("drop", RecordB);
  // The second Cleanup shows that the mark outlives the first, while "drop", added again, gained
  // no protection.
  bus.Cleanup();
  EXPECT_TRUE(bus.ContainsMsg("keep"));
  EXPECT_FALSE(bus.ContainsMsg("drop"));
}

TEST_F(MsgTest, RemoveHandlersOfOriginReachesPermanentNames) {
  // One 32-bit argument; the empty second field is the object type name, which this kind doesn't
  // use. It agrees with the C++ handler that takes an int.
  const MsgSignature int32{{MsgArgKind::Int32, {}}};
  bus.MarkAsPermanent("shared");
  bus.AddMsgListener("shared", MsgHandler::Make([this](int) { calls.push_back("lobby"); }));
  bus.AddMsgListener("shared", Script(7, int32, "town 7"));
  bus.AddMsgListener("shared", Script(7, int32, "town 7 again"));
  bus.AddMsgListener("only7", Script(7, MsgSignature{}, "only 7"));
  bus.AddMsgListener("other", Script(8, MsgSignature{}, "town 8"));
  bus.AddMsgListener("empty", MsgHandler());

  // "shared" shrinks from three handlers to the lobby's one although it is marked, since a mark
  // protects against Cleanup but not against this sweep. "only7" loses its last handler and goes.
  bus.RemoveHandlersOfOrigin(7);
  // Takes "other", whose handler has origin 8 and survived the sweep, and the empty name. "shared"
  // stays because it is marked.
  bus.Cleanup();  // as when the town ends

  bus.TriggerMsg("shared", 1);
  bus.TriggerMsg("only7");
  EXPECT_EQ(calls, (Calls{"lobby"}));
  EXPECT_FALSE(bus.ContainsMsg("only7"));
  EXPECT_FALSE(bus.ContainsMsg("other"));

  bus.MarkAsPermanent("other");
  bus.AddMsgListener("other", Script(8, MsgSignature{}, "town 8"));
  bus.AddMsgListener("empty", MsgHandler());
  // C++ handlers carry the lobby origin, so the last handler of "shared" goes and the name with
  // it, mark or not. "other" holds a handler of origin 8 and is left alone.
  bus.RemoveHandlersOfOrigin(kLobbyOrigin);
  EXPECT_FALSE(bus.ContainsMsg("shared"));
  EXPECT_TRUE(bus.ContainsMsg("other"));
  EXPECT_TRUE(bus.ContainsMsg("empty"));  // it held no handler of that origin
}

// A script handler joins the set of a C++ handler when their signatures agree, and reads the same slots.
TEST_F(MsgTest, ScriptHandlersShareSetsWithCxxHandlers) {
  // Has to agree with what the C++ handler's parameter types give: text first, then an object with
  // the name declared for FakeTexture.
  const MsgSignature scriptSignature{{MsgArgKind::Text, {}}, {MsgArgKind::Object, "Engine.FakeTexture"}};
  std::string seenText;
  FakeTexture* seenTexture = nullptr;
  bus.AddMsgListener("pair",
                     MsgHandler::Make([this](const std::string&, FakeTexture*) { calls.push_back("c++"); }));
  bus.AddMsgListener(
      "pair", MsgHandler(std::make_shared<FakeScriptHandler>(3, scriptSignature, [&](const MsgArgs& a) {
        // A slot holds the address of the argument, typed as the signature says. Text lies there
        // as a std::string, even when the trigger was given a literal.
        seenText = *static_cast<const std::string*>(a.values[0]);
        // For an object the slot points at the pointer, so one dereference yields the
        // FakeTexture*. The cast is unchecked and rests on the signatures having agreed.
        seenTexture = *static_cast<FakeTexture* const*>(a.values[1]);
      })));
  // (Text) is the beginning of (Text, Object), yet it is refused: the argument count has to agree
  // as well.
  EXPECT_THROW(bus.AddMsgListener("pair", Script(3, MsgSignature{{MsgArgKind::Text, {}}}, "short")),
               MsgSignatureError);

  FakeTexture texture;
  bus.TriggerMsg("pair", "photo", &texture);
  EXPECT_EQ(calls, (Calls{"c++"}));
  EXPECT_EQ(seenText, "photo");
  EXPECT_EQ(seenTexture, &texture);
}

// A script triggers with a signature of its own making; it reaches C++ handlers when the types agree.
TEST_F(MsgTest, ScriptTriggerReachesCxxHandlers) {
  bus.AddMsgListener(MsgType::HOME, MsgHandler::Make([this](const std::string& s) { calls.push_back(s); }));
  // A separate object from the descriptor that belongs to the C++ handler, so the bus must compare
  // the contents of signatures and not just their addresses.
  const MsgSignature text{{MsgArgKind::Text, {}}};
  const MsgSignature object{{MsgArgKind::Object, "Engine.FakeTexture"}};
  const std::string word = "from script";
  FakeTexture* texture = nullptr;

  // MsgArgs points at the signature and the values, so both must live until the trigger returns.
  bus.TriggerMsgArgs("gohome", MsgArgs{&text, {&word}});
  // The signature doesn't agree, so the handler is skipped. Otherwise it would read the slot,
  // which holds a texture pointer, as a string.
  bus.TriggerMsgArgs("gohome", MsgArgs{&object, {&texture}});
  EXPECT_EQ(calls, (Calls{"from script"}));
}

}  // namespace
