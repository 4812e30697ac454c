// Input fields: focus, typed text through validation and limits, value-changed and end-edit events,
// cancelling, and the label.
#include "platform/engine/ui/input_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/input.h"
#include "platform/engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::GameObject;
using engine::Input;
using engine::InputField;
using engine::KeyCode;

// Builds one input field with a label and a placeholder, and records its events for the tests to
// compare. The helpers inject input and then step frames, so a test can check the result straight
// after each call. The field covers x 100 to 400 and y 100 to 150, which is why a tap at (200,
// 120) lands on it.
class InputFieldTest : public ui_testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    es_ = MakeEventSystem();
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* go = MakeRect("Field", canvas, {100, 100, 300, 50});
    field_ = go->AddComponent<InputField>();
    label_ = MakeRect("Label", go, {0, 0, 300, 50}, false)->AddComponent<engine::Text>();
    // The label covers the whole field, so it must not take the tap meant for the field; the same
    // holds for the placeholder.
    label_->set_raycastTarget(false);
    placeholder_ = MakeRect("Placeholder", go, {0, 0, 300, 50}, false)->AddComponent<engine::Text>();
    placeholder_->set_raycastTarget(false);
    field_->set_textComponent(label_);
    field_->set_placeholder(placeholder_);
    // Both handlers capture the fixture, so they must not be called after it is gone.
    field_->onValueChanged().Subscribe([this](const std::string& t) { changes_.push_back(t); });
    field_->onEndEdit().Subscribe([this](const std::string& t) { ends_.push_back(t); });
  }

  // Press and release each get their own frame, so the event system sees the finger down before it
  // lifts.
  void Tap(engine::Vector2 at) {
    Input::BeginTouch(0, at);
    Step();
    Input::EndTouch(0);
    Step();
  }
  void Type(const std::string& text) {
    Input::TypeText(text);
    Step();
  }
  // Stepping between press and release gives the key a frame in which it is down.
  void Key(KeyCode key) {
    Input::PressKey(key);
    Step();
    Input::ReleaseKey(key);
    Step();
  }

  engine::EventSystem* es_ = nullptr;
  InputField* field_ = nullptr;
  engine::Text* label_ = nullptr;
  engine::Text* placeholder_ = nullptr;
  // Texts in the order they were reported. Tests compare the whole list, so an extra event fails
  // as surely as a lost one.
  std::vector<std::string> changes_;
  std::vector<std::string> ends_;
};

// Follows one edit from a tap to the return key, and checks that text typed before or after the
// focus is lost instead of being kept for later.
TEST_F(InputFieldTest, TapFocusesTypingEditsReturnEnds) {
  Type("ignored");  // not focused
  EXPECT_EQ(field_->text(), "");
  EXPECT_TRUE(placeholder_->enabled());

  Tap({200, 120});
  EXPECT_TRUE(field_->isFocused());
  EXPECT_EQ(es_->currentSelectedGameObject(), field_->gameObject());
  Type("héllo");
  // The two backspaces take the last "l" and "o" off "héllo", then "p" is added. The batch arrives
  // in one frame and is reported as a single change.
  Type("\b\bp");
  EXPECT_EQ(field_->text(), "hélp");
  EXPECT_EQ(label_->text(), "hélp");
  EXPECT_FALSE(placeholder_->enabled());
  EXPECT_EQ(changes_, (std::vector<std::string>{"héllo", "hélp"}));

  // In this field the newline ends the edit and is not inserted, while the "!" before it is still
  // accepted.
  Type("!\n");
  EXPECT_FALSE(field_->isFocused());
  EXPECT_EQ(field_->text(), "hélp!");
  EXPECT_EQ(ends_, std::vector<std::string>{"hélp!"});
  Type("more");
  EXPECT_EQ(field_->text(), "hélp!");
}

TEST_F(InputFieldTest, EscapePutsBackTheTextItHadWhenFocused) {
  field_->set_text("year");
  // Only changes made after the focus are of interest below.
  changes_.clear();
  field_->ActivateInputField();
  Type("ly");
  Key(KeyCode::Escape);
  EXPECT_FALSE(field_->isFocused());
  EXPECT_EQ(field_->text(), "year");
  // Putting the old text back is itself reported as a change, and the end-edit event carries the
  // restored text, not "yearly".
  EXPECT_EQ(changes_, (std::vector<std::string>{"yearly", "year"}));
  EXPECT_EQ(ends_, std::vector<std::string>{"year"});
}

// An edit ends with its event both when another object takes the selection and when the field is
// disabled.
TEST_F(InputFieldTest, LosingTheSelectionEndsTheEdit) {
  GameObject* other =
      MakeRect("Other", field_->gameObject()->transform()->parent()->gameObject(), {500, 100, 100, 100});
  other->AddComponent<engine::Selectable>();
  Tap({200, 120});
  Type("42");
  // This point lies inside the other selectable, which spans 500 to 600 by 100 to 200.
  Tap({550, 150});
  EXPECT_FALSE(field_->isFocused());
  EXPECT_EQ(ends_, std::vector<std::string>{"42"});

  field_->ActivateInputField();
  // Disabling the focused field reports the unchanged "42" a second time.
  field_->set_enabled(false);
  EXPECT_EQ(ends_, (std::vector<std::string>{"42", "42"}));
}

TEST_F(InputFieldTest, ContentTypesAndTheLimitFilterInput) {
  struct Case {
    InputField::ContentType type;
    // Counted in characters, not bytes; 0 means no limit.
    int limit;
    std::string typed;
    std::string kept;
  };
  using T = InputField::ContentType;
  // Integers keep a minus only at the front, so "-12a-3.4" becomes "-1234". Decimals keep the
  // first point only. Names get a capital at the start of each word, lower case elsewhere and one
  // space between words. E-mail addresses lose the second of two dots in a row, a second @ and
  // spaces.
  const Case cases[] = {
      {T::Standard, 0, "Any text, 1 2 3!", "Any text, 1 2 3!"},
      {T::Standard, 4, "abcdef", "abcd"},
      {T::Standard, 3, "日本語です", "日本語"},
      {T::IntegerNumber, 0, "-12a-3.4", "-1234"},
      {T::DecimalNumber, 0, "-1.5.2,7", "-1.527"},
      {T::Pin, 4, "12345", "1234"},
      {T::Alphanumeric, 0, "a1_b2 c!", "a1b2c"},
      {T::Name, 0, "jOHN  o'neil", "John O'neil"},
      {T::EmailAddress, 0, "a..b@c@d.e f", "a.b@cd.ef"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    field_->set_contentType(c.type);
    field_->set_characterLimit(c.limit);
    // Without this the typed text would be added to what the previous case left.
    field_->set_text("");
    field_->ActivateInputField();
    Type(c.typed);
    EXPECT_EQ(field_->text(), c.kept);
    // The edit is closed first, so the second half checks the filter on a field without focus.
    field_->DeactivateInputField();
    // Text set from code goes through the same filter.
    field_->set_text(c.typed);
    EXPECT_EQ(field_->text(), c.kept);
  }
}

TEST_F(InputFieldTest, PasswordsShowAsterisksAndLinesDependOnTheLineType) {
  field_->set_contentType(InputField::ContentType::Password);
  // One asterisk stands for each character: "é" takes two bytes in UTF-8 but shows as one.
  field_->set_text("sécret");
  EXPECT_EQ(label_->text(), "******");

  field_->set_contentType(InputField::ContentType::Standard);
  // With this line type a typed newline goes into the text and the field keeps its focus, unlike
  // the edit ended by a newline in the first test.
  field_->set_lineType(InputField::LineType::MultiLineNewline);
  field_->set_text("");
  field_->ActivateInputField();
  Type("a\nb");
  EXPECT_EQ(field_->text(), "a\nb");
  EXPECT_TRUE(field_->isFocused());

  field_->set_lineType(InputField::LineType::SingleLine);
  field_->set_text("one\ntwo");
  EXPECT_EQ(field_->text(), "onetwo");

  // A custom validator sees every character after the content type's check.
  field_->onValidateInput = [](const std::string&, int, char32_t c) -> char32_t { return c == U'x' ? 0 : c; };
  // The validator returns 0 for "x", which drops that character, so "xaxbx" leaves "ab".
  field_->set_text("xaxbx");
  EXPECT_EQ(field_->text(), "ab");
}

TEST_F(InputFieldTest, NotInteractableFieldDoesNotFocus) {
  field_->set_interactable(false);
  Tap({200, 120});
  EXPECT_FALSE(field_->isFocused());
  // A read-only field still takes the focus, so here only the typed text is refused.
  field_->set_readOnly(true);
  field_->set_interactable(true);
  Tap({200, 120});
  Type("abc");
  EXPECT_TRUE(field_->isFocused());
  EXPECT_EQ(field_->text(), "");
}

}  // namespace
