using System;
using System.Collections.Generic;
using System.Threading;

namespace Engine {
  // The synchronization context of a town's main thread. `await` in a script started on the main thread
  // resumes through it, so the continuation runs on the main thread, in the frame's async-work step, and
  // may call the engine; work finished on other threads only queues here.
  internal sealed class MainThreadContext : SynchronizationContext {
    struct Work {
      public SendOrPostCallback callback;
      public object state;
      public ManualResetEventSlim done;
    }

    readonly object m_Lock = new object();
    readonly Queue<Work> m_Queue = new Queue<Work>();
    readonly int m_MainThread;

    MainThreadContext(int mainThread) { m_MainThread = mainThread; }

    // Called by the host on the main thread when the domain is set up.
    static MainThreadContext Install() {
      MainThreadContext context = new MainThreadContext(Thread.CurrentThread.ManagedThreadId);
      SetSynchronizationContext(context);
      return context;
    }

    public override void Post(SendOrPostCallback d, object state) {
      if (d == null) throw new ArgumentNullException("d");
      lock (m_Lock) m_Queue.Enqueue(new Work { callback = d, state = state });
    }

    // On the main thread the callback runs at once; elsewhere the caller waits for the next pump.
    public override void Send(SendOrPostCallback d, object state) {
      if (d == null) throw new ArgumentNullException("d");
      if (Thread.CurrentThread.ManagedThreadId == m_MainThread) {
        d(state);
        return;
      }
      using (ManualResetEventSlim done = new ManualResetEventSlim(false)) {
        lock (m_Lock) m_Queue.Enqueue(new Work { callback = d, state = state, done = done });
        done.Wait();
      }
    }

    public override SynchronizationContext CreateCopy() { return this; }

    // Runs the work queued before this call (work it queues waits for the next pump). A callback's
    // exception is logged and the rest still run. Called by the host once a frame.
    int Pump() {
      int count;
      lock (m_Lock) count = m_Queue.Count;
      int ran = 0;
      for (; ran < count; ran++) {
        Work w;
        lock (m_Lock) w = m_Queue.Dequeue();
        try {
          w.callback(w.state);
        } catch (Exception e) {
          Debug.LogException(e);
        } finally {
          if (w.done != null) w.done.Set();
        }
      }
      return ran;
    }
  }
}
