using Engine;
using Samples;

namespace Pond {
  // The duck paddles across the pond. Home after secondsBeforeHome seconds.
  public class Duck : ShortVisit {
    public GameObject duck;

    protected override string Code {
      get { return "town_pond"; }
    }
    protected override string Beat {
      get { return "the duck paddles"; }
    }
    protected override GameObject Figure {
      get { return duck; }
    }

    protected override void Move(Transform hero, Vector3 start, float time) {
      hero.localPosition = new Vector3(start.x + time * speed, start.y + 8f * Mathf.Sin(time * 8f), 0f);
    }
  }
}
