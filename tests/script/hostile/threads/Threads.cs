using System.Threading;
using System.Threading.Tasks;
using Engine;

namespace Game.Hostile {
  // Work that would outlive the town: its own thread, pool work and a timer.
  public class Threads : MonoBehaviour {
    void Start() {
      new Thread(() => { while (true) {} }).Start();
      Task.Run(() => { while (true) {} });
      ThreadPool.QueueUserWorkItem(_ => { while (true) {} });
      new Timer(_ => Debug.Log("tick"), null, 0, 10);
    }
  }
}
