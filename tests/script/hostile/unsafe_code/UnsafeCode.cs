using Engine;

namespace Game.Hostile {
  // Unverifiable code: a pointer into memory chosen by the town.
  public unsafe class UnsafeCode : MonoBehaviour {
    void Start() {
      int* p = (int*)0x1000;
      *p = 42;
      int* scratch = stackalloc int[16];
      scratch[0] = *p;
    }
  }
}
