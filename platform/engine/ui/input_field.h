#pragma once
// A single- or multi-line text entry. It edits while focused: activating it (a click with the primary
// button, selection, submit, or `ActivateInputField`) focuses and selects it; it then takes the text
// typed each frame (Input::inputString: characters, "\b" to delete the last one, "\n" for the return
// key) through its content type's validation and character limit. Return ends the edit of a single-line
// field (multi-line newline fields insert a line break instead), Escape ends it and puts back the text
// it had when focused; losing the selection or being disabled ends it too. Every change of the text
// raises `onValueChanged`; the end of an edit raises `onEndEdit` with the final text.
//
// The caret is always at the end of the text: there is no in-text editing or selection.
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/engine/serialization.h"
#include "platform/engine/ui/selectable.h"

namespace engine {

class Graphic;
class Text;

class InputField : public Selectable,
                   public IPointerClickHandler,
                   public IUpdateSelectedHandler,
                   public ISubmitHandler {
 public:
  // Setting a content type other than Custom sets the line type, input type and validation to match.
  enum class ContentType {
    Standard = 0,
    Autocorrected = 1,
    IntegerNumber = 2,
    DecimalNumber = 3,
    Alphanumeric = 4,
    Name = 5,
    EmailAddress = 6,
    Password = 7,
    Pin = 8,
    Custom = 9,
  };
  enum class LineType { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };
  // Password shows the text as asterisks.
  enum class InputType { Standard = 0, AutoCorrect = 1, Password = 2 };
  enum class CharacterValidation {
    None = 0,
    Integer = 1,
    Decimal = 2,
    Alphanumeric = 3,
    Name = 4,
    EmailAddress = 5
  };
  using OnChangeEvent = Event<const std::string&>;
  // Given the text, the index the character would take and the character; returns the character to add
  // (possibly another one) or 0 to refuse it. Runs after the validation of the content type.
  using OnValidateInput = std::function<char32_t(const std::string& text, int charIndex, char32_t addedChar)>;

  InputField() = default;
  std::string_view TypeName() const override { return "InputField"; }

  const std::string& text() const { return text_; }
  // Validates and truncates like typing does; raises onValueChanged when the text changes.
  void set_text(std::string_view text);
  void SetTextWithoutNotify(std::string_view text);
  // Characters (code points); 0 is no limit. Lowering it truncates the text.
  int characterLimit() const { return character_limit_; }
  void set_characterLimit(int limit);
  ContentType contentType() const { return content_type_; }
  void set_contentType(ContentType type);
  LineType lineType() const { return line_type_; }
  void set_lineType(LineType type);
  InputType inputType() const { return input_type_; }
  void set_inputType(InputType type);
  CharacterValidation characterValidation() const { return validation_; }
  void set_characterValidation(CharacterValidation validation);
  bool readOnly() const { return read_only_; }
  void set_readOnly(bool on) { read_only_ = on; }
  Text* textComponent() const { return text_component_.get(); }
  void set_textComponent(Text* text);
  // Shown while the text is empty.
  Graphic* placeholder() const { return placeholder_.get(); }
  void set_placeholder(Graphic* placeholder);
  bool multiLine() const { return line_type_ != LineType::SingleLine; }

  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();

  OnChangeEvent& onValueChanged() { return on_value_changed_; }
  OnChangeEvent& onEndEdit() { return on_end_edit_; }
  OnValidateInput onValidateInput;

  void OnPointerClick(PointerEventData& eventData) override;
  void OnUpdateSelected(BaseEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;
  void OnSelect(BaseEventData& eventData) override;
  void OnDeselect(BaseEventData& eventData) override;
  void OnEnable() override;
  void OnDisable() override;

  static void Fields(FieldList<InputField>& f);

 private:
  // The character to append at `pos` of `text`, or 0 when refused.
  char32_t Validate(const std::u32string& text, std::size_t pos, char32_t ch) const;
  // `value` as this field accepts it: single line, validated, within the limit.
  std::string Sanitize(std::string_view value) const;
  void Assign(std::string value, bool notify);
  void UpdateLabel();

  std::string text_;
  int character_limit_ = 0;
  ContentType content_type_ = ContentType::Standard;
  LineType line_type_ = LineType::SingleLine;
  InputType input_type_ = InputType::Standard;
  CharacterValidation validation_ = CharacterValidation::None;
  bool read_only_ = false;
  Ref<Text> text_component_;
  Ref<Graphic> placeholder_;
  OnChangeEvent on_value_changed_;
  OnChangeEvent on_end_edit_;

  bool focused_ = false;
  bool canceled_ = false;
  std::string original_text_;
};

}  // namespace engine
