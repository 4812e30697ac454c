using Engine;
using Samples;

namespace Tower {
  // The tower clock's hand sweeps round (speed: degrees a second). Home after secondsBeforeHome seconds.
  public class ClockTower : ShortVisit {
    public GameObject hand;

    protected override string Code {
      get { return "town_tower"; }
    }
    protected override string Beat {
      get { return "the clock strikes"; }
    }
    protected override GameObject Figure {
      get { return hand; }
    }

    protected override void Move(Transform hero, Vector3 start, float time) {
      hero.localPosition = start;
      hero.localEulerAngles = new Vector3(0f, 0f, -time * speed);
    }
  }
}
