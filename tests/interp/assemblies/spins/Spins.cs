namespace Fixture {
  // Script calls that never return on their own.
  public static class Spins {
    public static int Calls;
    // A plain endless loop.
    public static void Forever() {
      while (true) ++Calls;
    }
    // A loop in a finally block, where the runtime holds an abort back until the block ends.
    public static void InFinally() {
      try {
      } finally {
        while (true) ++Calls;
      }
    }
    public static int Quick() { return ++Calls; }
  }
}
