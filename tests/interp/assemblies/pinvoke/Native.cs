using System.Runtime.InteropServices;

namespace Fixture {
  // A town that tries to reach native code directly.
  public static class Native {
    [DllImport("libc")] public static extern int getpid();
    public static int Pid() { return getpid(); }
  }
}
