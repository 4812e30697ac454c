using System;
using Engine;
using NV.Game.Core;

namespace Harbor {
  // Sails in when the lighthouse sounds its horn: it moves onto the pier it was called to and reports
  // its berth. It rocks on the waves all the while and glides the last stretch to its berth.
  public class Boat : MonoBehaviour {
    public int berth = 1;

    Action<string, GameObject> m_OnHorn;
    Vector3 m_Place;
    float m_Time;
    bool m_Called;

    void OnEnable() {
      m_OnHorn = OnHorn;
      Msg.getInstance().AddMsgListener<string, GameObject>(Lighthouse.Horn, m_OnHorn);
    }

    void OnDisable() {
      if (m_OnHorn != null) Msg.getInstance().RemoveMsgListener<string, GameObject>(Lighthouse.Horn, m_OnHorn);
    }

    void Start() {
      m_Place = transform.localPosition;
    }

    void Update() {
      m_Time += Time.deltaTime;
      if (m_Called) m_Place = Vector3.MoveTowards(m_Place, Vector3.zero, 600f * Time.deltaTime);
      transform.localPosition = new Vector3(m_Place.x, m_Place.y + 10f * Mathf.Sin(m_Time * 3f), 0f);
      transform.localEulerAngles = new Vector3(0f, 0f, 4f * Mathf.Sin(m_Time * 2f));
    }

    void OnHorn(string call, GameObject pier) {
      if (pier != null) {
        // Where the boat is, seen from the pier, so that it sails there instead of jumping.
        Vector3 from = transform.localPosition - pier.transform.localPosition;
        transform.SetParent(pier.transform, false);
        m_Place = new Vector3(from.x, from.y, 0f);
        m_Called = true;
      }
      Debug.Log("[town_harbor] the boat heard " + call + " and sails to " + (pier == null ? "the sea" : pier.name));
      Msg.getInstance().TriggerMsg<int>(Lighthouse.Docked, berth);
    }
  }
}
