using System.Collections;
using System.Globalization;
using System.Text;
using Engine;
using NV.Third.Extension;
using Skeleton;
using Tweening;

namespace Game.Anim {
  // What the town's animation scripts did, read back by the host's tests.
  public static class Probe {
    static readonly StringBuilder s_Log = new StringBuilder();
    public static int Updates;
    public static int Completes;
    public static float Value;
    public static int EntryCompletes;
    public static int EntryEnds;
    public static int Ticks;

    public static void Add(string line) {
      if (s_Log.Length > 0) s_Log.Append('|');
      s_Log.Append(line);
    }
    public static string Take() {
      string text = s_Log.ToString();
      s_Log.Length = 0;
      return text;
    }
    public static string Counters() {
      return Updates + " " + Completes + " " + EntryCompletes + " " + EntryEnds + " " + Ticks + " " +
             Value.ToString(CultureInfo.InvariantCulture);
    }

    public static void FloatTween() {
      Tweens.Float(0f, 10f, 1f, v => { Value = v; Updates++; }).OnComplete(() => Completes++);
    }

    public static string LoopOnSkeleton(SkeletonGraphic graphic) {
      TrackEntry entry = graphic.AnimationState.SetAnimation(0, "idle", true);
      entry.Complete += e => EntryCompletes++;
      entry.End += e => EntryEnds++;
      TrackEntry missing = graphic.AnimationState.SetAnimation(1, "no_such_animation", false);
      return entry.AnimationName + " " + entry.Loop + " " + (missing == null);
    }

    public static void ClearSkeleton(SkeletonGraphic graphic) { graphic.AnimationState.ClearTrack(0); }

    public static void ThrowingHandler(SkeletonGraphic graphic) {
      graphic.AnimationState.SetAnimation(0, "idle", true).Complete += e => { throw new System.InvalidOperationException("handler broke"); };
    }

    public static string Helpers(GameObject go, GameObject plain) {
      go.set_position_xyz(1, 2, 3);
      go.set_position_y(5);
      Vector3 p = go.get_position();
      go.set_size_wh(120, 80);
      go.set_width(60);
      plain.set_width(50);
      GameObject gone = null;
      gone.set_position_x(4);
      GameObject copy = go.clone();
      return p.x + "," + p.y + "," + p.z + " " + go.get_width() + "x" + go.get_height() + " " + plain.get_width() +
             " " + gone.get_position_x() + " " + gone.is_null() + " " + copy.name + " " + (go.get_rect_transform() != null) +
             " " + (plain.get_rect_transform() == null);
    }

    public static Sequence MoveInSequence(GameObject go) {
      Sequence s = go.create_sequence();
      s.Append(go.transform.DOMove(new Vector3(10, 0, 0), 1f)).AppendCallback(() => Completes++);
      return s;
    }

    static IEnumerator Count() {
      while (true) {
        Ticks++;
        yield return null;
      }
    }
    public static Coroutine StartTicking(GameObject go) { return go.start_coroutine(Count()); }
    public static void StopTicking(GameObject go, Coroutine co) { go.stop_coroutine(co); }

    public static string PlayAndPause(Animation anim) {
      bool played = anim.Play("walk");
      anim.pause_animation();
      return played + " " + anim.isPlaying + " " + anim.Play("nothing");
    }
  }
}
