using System.Runtime.CompilerServices;

namespace Fixture {
  public static class Host {
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern string Trace();
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern int Which();
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern void NeverBound();

    public static string Level1() { return Level2(); }
    static string Level2() { return Trace(); }

    public static class Nested {
      [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Inner();
    }
  }
}
