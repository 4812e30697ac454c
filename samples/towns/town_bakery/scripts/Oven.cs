using Engine;
using NV.Game.Core;

namespace Bakery {
  // A cake rises in the bakery; home after secondsBeforeHome seconds.
  public class Oven : MonoBehaviour {
    public string greeting = "";
    public GameObject cake;
    public float speed = 100f;
    public float secondsBeforeHome = 2.5f;

    Transform m_Hero;
    Vector3 m_Start;
    float m_Time;
    int m_Beats;
    bool m_SentHome;

    void Start() {
      Debug.Log("[town_bakery] " + greeting);
      if (cake != null) {
        m_Hero = cake.transform;
        m_Start = m_Hero.localPosition;
      }
    }

    void Update() {
      if (m_SentHome) return;
      m_Time += Time.deltaTime;
      if (m_Hero != null) {
        float grow = Mathf.Clamp01(m_Time / 2f);
        m_Hero.localScale = new Vector3(0.5f + 0.7f * grow, 0.5f + 0.7f * grow, 1f);
        m_Hero.localPosition = new Vector3(m_Start.x, m_Start.y + 60f * grow, 0f);
      }
      if ((int)(m_Time * 2f) > m_Beats) {
        ++m_Beats;
        Debug.Log("[town_bakery] the cake rises " + m_Beats);
      }
      if (m_Time < secondsBeforeHome) return;
      m_SentHome = true;
      Debug.Log("[town_bakery] going home after " + m_Beats + " beats");
      Msg.getInstance().TriggerMsg<string>(MsgType.HOME, "");
    }
  }
}
