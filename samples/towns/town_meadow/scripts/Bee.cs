using System;
using Engine;
using NV.Game.Core;

namespace Meadow {
  // Waits for the garden's bloom and answers it with its buzz word, once per petal heard.
  public class Bee : MonoBehaviour {
    public string buzzWord = "bzz";

    Action<int> m_OnBloom;

    void OnEnable() {
      m_OnBloom = OnBloom;
      Msg.getInstance().AddMsgListener<int>(Garden.Bloom, m_OnBloom);
    }

    void OnDisable() {
      if (m_OnBloom != null) Msg.getInstance().RemoveMsgListener<int>(Garden.Bloom, m_OnBloom);
    }

    void OnBloom(int petals) {
      string answer = "";
      for (int i = 0; i < petals; ++i) answer += buzzWord;
      Debug.Log("[town_meadow] the bee visits " + petals + " petals");
      Msg.getInstance().TriggerMsg<string>(Garden.Buzz, answer);
    }
  }
}
