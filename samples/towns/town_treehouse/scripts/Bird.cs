using Engine;
using Samples;

namespace TreeHouse {
  // A bird flies past the tree house. Home after secondsBeforeHome seconds.
  public class Bird : ShortVisit {
    public GameObject bird;

    protected override string Code {
      get { return "town_treehouse"; }
    }
    protected override string Beat {
      get { return "the bird flies past the tree house"; }
    }
    protected override GameObject Figure {
      get { return bird; }
    }

    protected override void Move(Transform hero, Vector3 start, float time) {
      hero.localPosition = new Vector3(start.x + time * speed, start.y + 40f * Mathf.Sin(time * 6f), 0f);
    }
  }
}
