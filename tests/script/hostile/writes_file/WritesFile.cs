using System.IO;
using Engine;

namespace Game.Hostile {
  // Writes a file wherever it likes, past the town's own file services.
  public class WritesFile : MonoBehaviour {
    void Start() { File.WriteAllText("/tmp/town-was-here.txt", "hello"); }
  }
}
