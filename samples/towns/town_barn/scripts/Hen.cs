using Engine;
using Samples;

namespace Barn {
  // The barn's hen hops across the yard. Home after secondsBeforeHome seconds.
  public class Hen : ShortVisit {
    public GameObject hen;

    protected override string Code {
      get { return "town_barn"; }
    }
    protected override string Beat {
      get { return "the hen hops"; }
    }
    protected override GameObject Figure {
      get { return hen; }
    }

    protected override void Move(Transform hero, Vector3 start, float time) {
      float hop = (time * 3f) % 1f;
      hero.localPosition = new Vector3(start.x + time * speed, start.y + 160f * hop * (1f - hop) * 4f, 0f);
    }
  }
}
