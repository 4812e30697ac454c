using System.Runtime.InteropServices;
using Engine;

namespace Game.Native {
  // A town that tries to call a native library.
  public class Escape : MonoBehaviour {
    [DllImport("libc")] static extern int getpid();
    void Start() { Debug.Log("pid " + getpid()); }
  }
}
