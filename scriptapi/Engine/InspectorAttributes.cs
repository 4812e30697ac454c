using System;

namespace Engine {
  // Marks on a script's fields and classes, written by authors for their scene editor. At run time they
  // are data only, except `RequireComponent`, which `AddComponent` honours.
  [AttributeUsage(AttributeTargets.Field, Inherited = true, AllowMultiple = false)]
  public abstract class PropertyAttribute : Attribute {
    public int order { get; set; }
  }

  // A heading shown above the field.
  [AttributeUsage(AttributeTargets.Field, Inherited = true, AllowMultiple = true)]
  public class HeaderAttribute : PropertyAttribute {
    public readonly string header;
    public HeaderAttribute(string header) { this.header = header; }
  }

  [AttributeUsage(AttributeTargets.Field, Inherited = true, AllowMultiple = false)]
  public class TooltipAttribute : PropertyAttribute {
    public readonly string tooltip;
    public TooltipAttribute(string tooltip) { this.tooltip = tooltip; }
  }

  // The field's value is edited between `min` and `max`; nothing clamps it at run time.
  [AttributeUsage(AttributeTargets.Field, Inherited = true, AllowMultiple = false)]
  public sealed class RangeAttribute : PropertyAttribute {
    public readonly float min;
    public readonly float max;
    public RangeAttribute(float min, float max) {
      this.min = min;
      this.max = max;
    }
  }

  // Gap above the field, in editor pixels.
  [AttributeUsage(AttributeTargets.Field | AttributeTargets.Class | AttributeTargets.Struct, Inherited = true,
                  AllowMultiple = true)]
  public class SpaceAttribute : PropertyAttribute {
    public readonly float height;
    public SpaceAttribute() { height = 8f; }
    public SpaceAttribute(float height) { this.height = height; }
  }

  // A text field edited over several lines.
  [AttributeUsage(AttributeTargets.Field, Inherited = true, AllowMultiple = false)]
  public sealed class TextAreaAttribute : PropertyAttribute {
    public readonly int minLines;
    public readonly int maxLines;
    public TextAreaAttribute() : this(3, 3) {}
    public TextAreaAttribute(int minLines, int maxLines) {
      this.minLines = minLines;
      this.maxLines = maxLines;
    }
  }

  // The field is kept with the scene but not shown.
  [AttributeUsage(AttributeTargets.Field, Inherited = true, AllowMultiple = false)]
  public sealed class HideInInspector : Attribute {}

  // Components this one needs on its object: `AddComponent` adds each that is missing, before the
  // component itself, so its Awake finds them.
  [AttributeUsage(AttributeTargets.Class, Inherited = true, AllowMultiple = true)]
  public sealed class RequireComponent : Attribute {
    public Type m_Type0;
    public Type m_Type1;
    public Type m_Type2;
    public RequireComponent(Type requiredComponent) { m_Type0 = requiredComponent; }
    public RequireComponent(Type requiredComponent, Type requiredComponent2) {
      m_Type0 = requiredComponent;
      m_Type1 = requiredComponent2;
    }
    public RequireComponent(Type requiredComponent, Type requiredComponent2, Type requiredComponent3) {
      m_Type0 = requiredComponent;
      m_Type1 = requiredComponent2;
      m_Type2 = requiredComponent3;
    }
  }
}
