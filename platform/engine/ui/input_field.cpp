/*
 * Runs a text entry that edits at the end of its string while focused. Text set from code goes
 * through `Sanitize` and text typed in a frame through `OnUpdateSelected`; both build the result a
 * character at a time with `Validate` and `onValidateInput`, then hand it to `Assign`, which
 * stores it, refreshes the label and raises the change event. `ActivateInputField` and
 * `DeactivateInputField` bracket an edit: the first saves the text that a cancel puts back, the
 * second raises the end event.
 */
#include "platform/engine/ui/input_field.h"

#include "platform/engine/game_object.h"
#include "platform/engine/ui/detail/utf8.h"
#include "platform/engine/ui/event_data.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/input.h"
#include "platform/engine/ui/text.h"

namespace engine {
namespace {

bool IsDigit(char32_t c) {
  return c >= U'0' && c <= U'9';
}
bool IsAsciiLetter(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}
// Letters beyond ASCII are taken as letters: names are written in every script.
bool IsLetter(char32_t c) {
  return IsAsciiLetter(c) || c >= 0xC0;
}
// The two ASCII cases lie 32 apart ('a' is 97, 'A' is 65). Letters beyond ASCII come back
// unchanged.
char32_t ToUpper(char32_t c) {
  return c >= U'a' && c <= U'z' ? c - 32 : c;
}
char32_t ToLower(char32_t c) {
  return c >= U'A' && c <= U'Z' ? c + 32 : c;
}

}  // namespace

// Text already stored is not filtered again here; the label is refreshed because the input type
// may have switched between plain text and asterisks. Standard and Autocorrected leave the line
// type as it was, and Custom leaves all three settings.
void InputField::set_contentType(ContentType type) {
  content_type_ = type;
  switch (type) {
    case ContentType::Standard:
      input_type_ = InputType::Standard;
      validation_ = CharacterValidation::None;
      break;
    case ContentType::Autocorrected:
      input_type_ = InputType::AutoCorrect;
      validation_ = CharacterValidation::None;
      break;
    case ContentType::IntegerNumber:
    case ContentType::DecimalNumber:
    case ContentType::Alphanumeric:
    case ContentType::Name:
    case ContentType::EmailAddress: {
      static constexpr CharacterValidation kBy[] = {
          CharacterValidation::Integer, CharacterValidation::Decimal, CharacterValidation::Alphanumeric,
          CharacterValidation::Name, CharacterValidation::EmailAddress};
      line_type_ = LineType::SingleLine;
      input_type_ = InputType::Standard;
      // The table must list the validations in the order of the content types from IntegerNumber
      // on: Name is 5, less 2 gives index 3, which holds CharacterValidation::Name.
      validation_ = kBy[static_cast<int>(type) - static_cast<int>(ContentType::IntegerNumber)];
      break;
    }
    case ContentType::Password:
      line_type_ = LineType::SingleLine;
      input_type_ = InputType::Password;
      validation_ = CharacterValidation::None;
      break;
    case ContentType::Pin:
      line_type_ = LineType::SingleLine;
      input_type_ = InputType::Password;
      validation_ = CharacterValidation::Integer;
      break;
    case ContentType::Custom:
      break;
  }
  UpdateLabel();
}

// Standard and Autocorrected go with any line type. The other presets imply a single line, so a
// multi-line choice turns them into Custom.
void InputField::set_lineType(LineType type) {
  line_type_ = type;
  if (content_type_ != ContentType::Standard && content_type_ != ContentType::Autocorrected &&
      type != LineType::SingleLine)
    content_type_ = ContentType::Custom;
}

void InputField::set_inputType(InputType type) {
  input_type_ = type;
  content_type_ = ContentType::Custom;
  UpdateLabel();
}

// The current text stays as it is, even where the new rule would refuse it; the next `Sanitize` of
// it applies the rule.
void InputField::set_characterValidation(CharacterValidation validation) {
  validation_ = validation;
  content_type_ = ContentType::Custom;
}

void InputField::set_characterLimit(int limit) {
  character_limit_ = limit < 0 ? 0 : limit;
  // Filters the whole text again, so it can also lose characters that the current validation or
  // callback refuses, not only those past the limit.
  Assign(Sanitize(text_), true);
}

void InputField::set_textComponent(Text* text) {
  text_component_ = text;
  UpdateLabel();
}

void InputField::set_placeholder(Graphic* placeholder) {
  placeholder_ = placeholder;
  UpdateLabel();
}

// Both callers pass the text's length as `pos`, so `prev` is the last accepted character, or 0 at
// the start.
char32_t InputField::Validate(const std::u32string& text, std::size_t pos, char32_t ch) const {
  const char32_t prev = pos > 0 ? text[pos - 1] : 0;
  switch (validation_) {
    case CharacterValidation::None:
      return ch;
    case CharacterValidation::Integer:
    case CharacterValidation::Decimal: {
      if (IsDigit(ch)) return ch;
      const bool has_minus = !text.empty() && text[0] == U'-';
      if (ch == U'-' && pos == 0 && !has_minus) return ch;
      // Point and comma share one allowance: after "1.5" neither another point nor a comma is
      // accepted.
      if (validation_ == CharacterValidation::Decimal && (ch == U'.' || ch == U',') &&
          text.find(U'.') == std::u32string::npos && text.find(U',') == std::u32string::npos)
        return ch;
      return 0;
    }
    case CharacterValidation::Alphanumeric:
      return IsAsciiLetter(ch) || IsDigit(ch) ? ch : 0;
    case CharacterValidation::Name: {
      if (IsLetter(ch)) {
        // Capital at the start of each word, small letters after.
        const bool word_start = pos == 0 || prev == U' ';
        // "mary ANN" becomes "Mary Ann". An apostrophe does not start a word, so "o'brien" becomes
        // "O'brien".
        return word_start ? ToUpper(ch) : ToLower(ch);
      }
      // One apostrophe per text, directly after a letter.
      if (ch == U'\'') return IsLetter(prev) && text.find(U'\'') == std::u32string::npos ? ch : 0;
      // Refuses a space at the start, after another space or after an apostrophe.
      if (ch == U' ') return pos > 0 && prev != U' ' && prev != U'\'' ? ch : 0;
      return 0;
    }
    case CharacterValidation::EmailAddress: {
      if (IsAsciiLetter(ch) || IsDigit(ch)) return ch;
      if (ch == U'@') return text.find(U'@') == std::u32string::npos ? ch : 0;
      static constexpr std::u32string_view kSymbols = U"!#$%&'*+-/=?^_`{|}~";
      if (kSymbols.find(ch) != std::u32string_view::npos) return ch;
      if (ch == U'.') return prev != U'.' && pos > 0 ? ch : 0;
      return 0;
    }
  }
  return 0;
}

std::string InputField::Sanitize(std::string_view value) const {
  std::u32string out;
  for (char32_t ch : detail::DecodeUtf8(value)) {
    // The limit counts accepted characters, so refused ones use up no room: with a limit of 3 and
    // Integer validation, "1a234" gives "123".
    if (character_limit_ > 0 && static_cast<int>(out.size()) >= character_limit_) break;
    if (!multiLine() && (ch == U'\n' || ch == U'\r' || ch == U'\t')) continue;
    char32_t accepted = Validate(out, out.size(), ch);
    // The callback sees the text before the addition and the character as validation left it. What
    // it returns is appended without a second validation.
    if (accepted && onValidateInput)
      accepted = onValidateInput(detail::EncodeUtf8(out), static_cast<int>(out.size()), accepted);
    if (accepted) out.push_back(accepted);
  }
  return detail::EncodeUtf8(out);
}

void InputField::Assign(std::string value, bool notify) {
  // Equal text stops here, with no label update and no event. This also ends the recursion when a
  // listener sets the text to the value it already has.
  if (value == text_) return;
  text_ = std::move(value);
  UpdateLabel();
  if (notify) on_value_changed_.Invoke(text_);
}

void InputField::set_text(std::string_view text) {
  Assign(Sanitize(text), true);
}
void InputField::SetTextWithoutNotify(std::string_view text) {
  Assign(Sanitize(text), false);
}

void InputField::UpdateLabel() {
  if (Text* label = text_component_.get()) {
    if (input_type_ == InputType::Password)
      label->set_text(std::string(detail::DecodeUtf8(text_).size(), '*'));
    else
      label->set_text(text_);
  }
  if (Graphic* p = placeholder_.get()) p->set_enabled(text_.empty());
}

void InputField::ActivateInputField() {
  if (focused_ || !isActiveAndEnabled() || !IsInteractable()) return;
  // Set before the selection below, because selecting leads to `OnSelect`, which calls this method
  // again; the focus check then returns at once. `alreadySelecting` covers the opposite path,
  // where a selection under way started the edit.
  focused_ = true;
  canceled_ = false;
  original_text_ = text_;
  // Typing reaches the selected object only.
  EventSystem* es = EventSystem::current();
  if (es && !es->alreadySelecting() && es->currentSelectedGameObject() != gameObject())
    es->SetSelectedGameObject(gameObject());
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before any event goes out, so a listener that deactivates the field again does not end
  // the edit twice.
  focused_ = false;
  // After a cancel, the restored text raises onValueChanged before onEndEdit. The selection is
  // left alone in either case.
  if (canceled_) Assign(original_text_, true);
  canceled_ = false;
  on_end_edit_.Invoke(text_);
}

void InputField::OnUpdateSelected(BaseEventData& eventData) {
  if (!focused_) return;
  // The event is used up even when the field is read-only or nothing was typed. Escape is handled
  // before the read-only check, so it ends the edit there too, while Return does not.
  eventData.Use();
  if (Input::GetKeyDown(KeyCode::Escape)) {
    canceled_ = true;
    DeactivateInputField();
    return;
  }
  if (read_only_) return;
  // The frame's input is applied to a copy and assigned once, so listeners get at most one change
  // from it: typing "ab\b" after "x" reports "xa" only.
  std::u32string text = detail::DecodeUtf8(text_);
  bool end_edit = false;
  for (char32_t ch : detail::DecodeUtf8(Input::inputString())) {
    if (ch == U'\b') {
      if (!text.empty()) text.pop_back();
      continue;
    }
    if (ch == U'\n' || ch == U'\r') {
      if (line_type_ != LineType::MultiLineNewline) {
        end_edit = true;
        // Whatever follows the return key in the same frame is dropped.
        break;
      }
      ch = U'\n';
    } else if (ch < 0x20 || ch == 0x7F) {
      continue;
    }
    // Skips instead of stopping, so a later backspace or return still counts: at a limit of 3,
    // typing "d\be" after "abc" gives "abe".
    if (character_limit_ > 0 && static_cast<int>(text.size()) >= character_limit_) continue;
    char32_t accepted = Validate(text, text.size(), ch);
    if (accepted && onValidateInput)
      accepted = onValidateInput(detail::EncodeUtf8(text), static_cast<int>(text.size()), accepted);
    if (accepted) text.push_back(accepted);
  }
  Assign(detail::EncodeUtf8(text), true);
  // Comes after the assignment, so onEndEdit carries this frame's characters.
  if (end_edit) DeactivateInputField();
}

void InputField::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  ActivateInputField();
}

void InputField::OnSubmit(BaseEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  ActivateInputField();
}

void InputField::OnSelect(BaseEventData& eventData) {
  Selectable::OnSelect(eventData);
  ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& eventData) {
  DeactivateInputField();
  Selectable::OnDeselect(eventData);
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  UpdateLabel();
}

void InputField::OnDisable() {
  // Ends the edit, with its event, before the base class handles the disabling.
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::Fields(FieldList<InputField>& f) {
  f.Inherit<Selectable>();
  f("textComponent", &InputField::text_component_);
  f("placeholder", &InputField::placeholder_);
  // The content type first: it implies the three settings after it, which a document may still give.
  f("contentType", &InputField::contentType, &InputField::set_contentType);
  // These bind to the members directly: the setters of the line type, input type and validation
  // can turn the content type just read into Custom.
  f("lineType", &InputField::line_type_);
  f("inputType", &InputField::input_type_);
  f("characterValidation", &InputField::validation_);
  f("characterLimit", &InputField::character_limit_);
  f("readOnly", &InputField::read_only_);
  // Last, so that it is filtered like typed text.
  f("text", &InputField::text,
    [](InputField& field, const std::string& t) { field.SetTextWithoutNotify(t); });
}

}  // namespace engine
