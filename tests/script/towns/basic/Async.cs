using System;
using System.Threading;
using System.Threading.Tasks;
using Engine;

namespace Game.Basic {
  // Async code as a town writes it: the continuation after an await comes back to the main thread.
  public static class Async {
    static Task s_worker;
    static Task s_flow;
    public static int MainThread, WorkerThread, ContinuationThread;
    public static string Made = "";

    public static void Begin() {
      MainThread = Thread.CurrentThread.ManagedThreadId;
      s_flow = Flow();
    }

    static async Task Flow() {
      s_worker = Task.Run(() => { WorkerThread = Thread.CurrentThread.ManagedThreadId; });
      await s_worker;
      ContinuationThread = Thread.CurrentThread.ManagedThreadId;
      Made = new GameObject("made after await").name;
    }

    // Blocks until the worker has finished; the continuation is then queued, not run.
    public static void WaitWorker() { s_worker.Wait(); }
    public static string State() {
      return "flow done=" + s_flow.IsCompleted + " on main=" + (ContinuationThread == MainThread) +
             " worker elsewhere=" + (WorkerThread != MainThread) + " made=" + Made;
    }

    // An engine call from a worker thread is refused with an exception, not run.
    public static string TouchEngineOffMainThread() {
      string result = "not refused";
      Task.Run(() => {
        try {
          new GameObject("made off the main thread");
        } catch (InvalidOperationException e) {
          result = e.Message;
        }
      }).Wait();
      return result;
    }

    // A worker may still write to the log.
    public static void LogOffMainThread() { Task.Run(() => Debug.LogWarning("from a worker")).Wait(); }
  }
}
