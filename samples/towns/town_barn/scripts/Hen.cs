using Engine;
using NV.Game.Core;

namespace Barn {
  // The barn's hen hops across the yard; the child goes home after secondsBeforeHome seconds.
  public class Hen : MonoBehaviour {
    public string greeting = "";
    public GameObject hen;
    public float speed = 100f;
    public float secondsBeforeHome = 2.5f;

    Transform m_Hero;
    Vector3 m_Start;
    float m_Time;
    int m_Beats;
    bool m_SentHome;

    void Start() {
      Debug.Log("[town_barn] " + greeting);
      if (hen != null) {
        m_Hero = hen.transform;
        m_Start = m_Hero.localPosition;
      }
    }

    void Update() {
      if (m_SentHome) return;
      m_Time += Time.deltaTime;
      if (m_Hero != null) {
        float hop = (m_Time * 3f) % 1f;
        m_Hero.localPosition = new Vector3(m_Start.x + m_Time * speed, m_Start.y + 160f * hop * (1f - hop) * 4f, 0f);
      }
      if ((int)(m_Time * 2f) > m_Beats) {
        ++m_Beats;
        Debug.Log("[town_barn] the hen hops " + m_Beats);
      }
      if (m_Time < secondsBeforeHome) return;
      m_SentHome = true;
      Debug.Log("[town_barn] going home after " + m_Beats + " beats");
      Msg.getInstance().TriggerMsg<string>(MsgType.HOME, "");
    }
  }
}
