using System;
using System.Collections;
using Engine;
using NV.Game.Core;

namespace Meadow {
  // The meadow's keeper. It greets the child, plants a flower from the town's prop bundle, lets it grow
  // for a few frames, opens the bloom after a timed call and tells the bee; once the bee has visited and
  // the meadow has been shown for framesBeforeHome frames, it sends the child home. Every step writes one
  // "[town_meadow]" log line, so that a run can be followed from the lobby's log.
  public class Garden : MonoBehaviour {
    // Messages between the meadow's scripts: Bloom (int petals) goes to the bee, Buzz (string) comes back.
    public const string Bloom = "meadow.bloom";
    public const string Buzz = "meadow.buzz";

    public string greeting = "";
    public int framesBeforeHome = 30;
    public string flowerPrefab = "";
    public int petals = 5;
    public float bloomDelay = 0.5f;
    public Bee bee;
    public GameObject flowerBed;

    int m_Frames;
    Transform m_Flower;
    bool m_Visited;
    bool m_SentHome;
    Action<string> m_OnBuzz;

    void Start() {
      Debug.Log("[town_meadow] " + greeting);
      m_OnBuzz = OnBuzz;
      Msg.getInstance().AddMsgListener<string>(Buzz, m_OnBuzz);
      Plant();
      StartCoroutine(Grow());
      Invoke("Open", bloomDelay);
    }

    void Plant() {
      GameObject flower = TownAssets.Spawn(flowerPrefab, flowerBed == null ? null : flowerBed.transform);
      if (flower != null) {
        m_Flower = flower.transform;
        m_Flower.localScale = new Vector3(0.3f, 0.3f, 1f);
      }
      Debug.Log("[town_meadow] planted " + (flower == null ? "nothing" : flower.name));
    }

    IEnumerator Grow() {
      int frames = 0;
      for (; frames < 3; ++frames) yield return null;
      Debug.Log("[town_meadow] grown for " + frames + " frames");
    }

    void Open() {
      Debug.Log("[town_meadow] bloom with " + petals + " petals for " + (bee == null ? "nobody" : bee.name));
      Msg.getInstance().TriggerMsg<int>(Bloom, petals);
    }

    void OnBuzz(string word) {
      m_Visited = true;
      Debug.Log("[town_meadow] the bee says " + word);
    }

    void Update() {
      ++m_Frames;
      if (m_Flower != null) {
        // The flower springs up out of the bed in its first frames, a little past its size and back.
        float t = Mathf.Clamp01(m_Frames / 12f);
        float size = 0.3f + 0.7f * t + 0.15f * Mathf.Sin(t * 3.14159f);
        m_Flower.localScale = new Vector3(size, size, 1f);
      }
      if (m_SentHome || !m_Visited || m_Frames < framesBeforeHome) return;
      m_SentHome = true;
      Debug.Log("[town_meadow] going home after " + m_Frames + " frames");
      Msg.getInstance().TriggerMsg<string>(MsgType.HOME, "");
    }

    void OnDestroy() {
      if (m_OnBuzz != null) Msg.getInstance().RemoveMsgListener<string>(Buzz, m_OnBuzz);
    }
  }
}
