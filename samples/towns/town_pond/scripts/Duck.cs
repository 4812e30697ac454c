using Engine;
using NV.Game.Core;

namespace Pond {
  // The duck paddles across the pond; home after secondsBeforeHome seconds.
  public class Duck : MonoBehaviour {
    public string greeting = "";
    public GameObject duck;
    public float speed = 100f;
    public float secondsBeforeHome = 2.5f;

    Transform m_Hero;
    Vector3 m_Start;
    float m_Time;
    int m_Beats;
    bool m_SentHome;

    void Start() {
      Debug.Log("[town_pond] " + greeting);
      if (duck != null) {
        m_Hero = duck.transform;
        m_Start = m_Hero.localPosition;
      }
    }

    void Update() {
      if (m_SentHome) return;
      m_Time += Time.deltaTime;
      if (m_Hero != null) {
        m_Hero.localPosition = new Vector3(m_Start.x + m_Time * speed, m_Start.y + 8f * Mathf.Sin(m_Time * 8f), 0f);
      }
      if ((int)(m_Time * 2f) > m_Beats) {
        ++m_Beats;
        Debug.Log("[town_pond] the duck paddles " + m_Beats);
      }
      if (m_Time < secondsBeforeHome) return;
      m_SentHome = true;
      Debug.Log("[town_pond] going home after " + m_Beats + " beats");
      Msg.getInstance().TriggerMsg<string>(MsgType.HOME, "");
    }
  }
}
