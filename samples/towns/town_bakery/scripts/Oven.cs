using Engine;
using Samples;

namespace Bakery {
  // A cake rises in the bakery. Home after secondsBeforeHome seconds.
  public class Oven : ShortVisit {
    public GameObject cake;

    protected override string Code {
      get { return "town_bakery"; }
    }
    protected override string Beat {
      get { return "the cake rises"; }
    }
    protected override GameObject Figure {
      get { return cake; }
    }

    protected override void Move(Transform hero, Vector3 start, float time) {
      float grow = Mathf.Clamp01(time / 2f);
      hero.localScale = new Vector3(0.5f + 0.7f * grow, 0.5f + 0.7f * grow, 1f);
      hero.localPosition = new Vector3(start.x, start.y + 60f * grow, 0f);
    }
  }
}
