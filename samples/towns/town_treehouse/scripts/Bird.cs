using Engine;
using NV.Game.Core;

namespace TreeHouse {
  // A bird flies past the tree house; the child goes home after secondsBeforeHome seconds.
  public class Bird : MonoBehaviour {
    public string greeting = "";
    public GameObject bird;
    public float speed = 100f;
    public float secondsBeforeHome = 2.5f;

    Transform m_Hero;
    Vector3 m_Start;
    float m_Time;
    int m_Beats;
    bool m_SentHome;

    void Start() {
      Debug.Log("[town_treehouse] " + greeting);
      if (bird != null) {
        m_Hero = bird.transform;
        m_Start = m_Hero.localPosition;
      }
    }

    void Update() {
      if (m_SentHome) return;
      m_Time += Time.deltaTime;
      if (m_Hero != null) {
        m_Hero.localPosition = new Vector3(m_Start.x + m_Time * speed, m_Start.y + 40f * Mathf.Sin(m_Time * 6f), 0f);
      }
      if ((int)(m_Time * 2f) > m_Beats) {
        ++m_Beats;
        Debug.Log("[town_treehouse] the bird flies past the tree house " + m_Beats);
      }
      if (m_Time < secondsBeforeHome) return;
      m_SentHome = true;
      Debug.Log("[town_treehouse] going home after " + m_Beats + " beats");
      Msg.getInstance().TriggerMsg<string>(MsgType.HOME, "");
    }
  }
}
