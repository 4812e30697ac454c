using Engine;
using Samples;

namespace Rocket {
  // The rocket waits a second, then lifts off ever faster. Home after secondsBeforeHome seconds.
  public class LaunchPad : ShortVisit {
    public GameObject rocket;

    protected override string Code {
      get { return "town_rocket"; }
    }
    protected override string Beat {
      get { return "the rocket climbs"; }
    }
    protected override GameObject Figure {
      get { return rocket; }
    }

    protected override void Move(Transform hero, Vector3 start, float time) {
      if (time > 1f) hero.localPosition = new Vector3(start.x, start.y + (time - 1f) * (time - 1f) * speed, 0f);
    }
  }
}
