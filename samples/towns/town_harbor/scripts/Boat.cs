using System;
using Engine;
using NV.Game.Core;

namespace Harbor {
  // Sails in when the lighthouse sounds its horn: it moves onto the pier it was called to and reports
  // its berth.
  public class Boat : MonoBehaviour {
    public int berth = 1;

    Action<string, GameObject> m_OnHorn;

    void OnEnable() {
      m_OnHorn = OnHorn;
      Msg.getInstance().AddMsgListener<string, GameObject>(Lighthouse.Horn, m_OnHorn);
    }

    void OnDisable() {
      if (m_OnHorn != null) Msg.getInstance().RemoveMsgListener<string, GameObject>(Lighthouse.Horn, m_OnHorn);
    }

    void OnHorn(string call, GameObject pier) {
      if (pier != null) transform.SetParent(pier.transform, false);
      Debug.Log("[town_harbor] the boat heard " + call + " and sails to " + (pier == null ? "the sea" : pier.name));
      Msg.getInstance().TriggerMsg<int>(Lighthouse.Docked, berth);
    }
  }
}
