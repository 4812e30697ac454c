namespace Engine {
  // How a timed value behaves outside its defined time range. The numbers are the engine's, and are what
  // saved curves and script records store.
  public enum WrapMode {
    // Whatever the owner's own default is; a curve treats it as clamping.
    Default = 0,
    // Holds the value at the end of the range. Clamp is another name for the same mode.
    Once = 1,
    Clamp = 1,
    // Starts over from the beginning of the range.
    Loop = 2,
    // Runs back and forth across the range.
    PingPong = 4,
    // Holds the value at the end of the range, for as long as it is asked.
    ClampForever = 8,
  }

  // Which of a key's two weights take part: In shapes the segment ending at the key, Out the one starting
  // at it.
  public enum WeightedMode {
    None = 0,
    In = 1,
    Out = 2,
    Both = 3,
  }

  // Between two gradient keys, Blend interpolates linearly; Fixed holds the value of the next key, so each
  // key's value fills the span that ends at it.
  public enum GradientMode {
    Blend = 0,
    Fixed = 1,
  }
}
