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

    // Holds the worker until the flow awaits, so the await never finds its task already done.
    static readonly ManualResetEventSlim s_gate = new ManualResetEventSlim(false);

    public static void Begin() {
      MainThread = Thread.CurrentThread.ManagedThreadId;
      s_flow = Flow();
      s_gate.Set();
    }

    // The worker completes the awaited task itself, so the continuation is queued on the main-thread
    // context before the worker's own task ends (awaiting the worker's task would queue it only after
    // that task is seen done, racing WaitWorker).
    static async Task Flow() {
      TaskCompletionSource<bool> done = new TaskCompletionSource<bool>();
      s_worker = Task.Run(() => {
        s_gate.Wait();
        WorkerThread = Thread.CurrentThread.ManagedThreadId;
        done.SetResult(true);
      });
      await done.Task;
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
