using System;
using Engine;
using NV.Game.Core;

namespace Meadow {
  // Waits for the garden's bloom and answers it with its buzz word, once per petal heard. Meanwhile it
  // flies loops over the meadow, facing the way it flies.
  public class Bee : MonoBehaviour {
    public string buzzWord = "bzz";

    Action<int> m_OnBloom;
    Vector3 m_Home;
    float m_Time;

    void OnEnable() {
      m_OnBloom = OnBloom;
      Msg.getInstance().AddMsgListener<int>(Garden.Bloom, m_OnBloom);
    }

    void OnDisable() {
      if (m_OnBloom != null) Msg.getInstance().RemoveMsgListener<int>(Garden.Bloom, m_OnBloom);
    }

    void Start() {
      m_Home = transform.localPosition;
    }

    void Update() {
      m_Time += Time.deltaTime;
      float a = m_Time * 2.5f;
      transform.localPosition = new Vector3(m_Home.x + 320f * Mathf.Sin(a), m_Home.y + 90f * Mathf.Sin(a * 2f), 0f);
      float facing = Mathf.Cos(a) >= 0f ? 1f : -1f;
      transform.localScale = new Vector3(facing, 1f, 1f);
    }

    void OnBloom(int petals) {
      string answer = "";
      for (int i = 0; i < petals; ++i) answer += buzzWord;
      Debug.Log("[town_meadow] the bee visits " + petals + " petals");
      Msg.getInstance().TriggerMsg<string>(Garden.Buzz, answer);
    }
  }
}
