using Engine;
using NV.Game.Core;

namespace Samples {
  // A short town visit: it greets the child, moves the town's figure on game time, writes one line every
  // half second and sends the child home after secondsBeforeHome seconds. A town names itself, says what
  // its figure does, and moves it. Compiled into every sample town that uses it.
  public abstract class ShortVisit : MonoBehaviour {
    public string greeting = "";
    public float speed = 100f;
    public float secondsBeforeHome = 2.5f;

    Transform m_Hero;
    Vector3 m_Start;
    float m_Time;
    int m_Beats;
    bool m_SentHome;

    // The town's code, as its log lines start: "[town_barn]".
    protected abstract string Code { get; }
    // What the figure does on each beat: "the hen hops".
    protected abstract string Beat { get; }
    // The figure the visit moves; null for none.
    protected abstract GameObject Figure { get; }
    // Puts the figure where it is `time` seconds into the visit, from its place at the start.
    protected abstract void Move(Transform hero, Vector3 start, float time);

    void Start() {
      Debug.Log("[" + Code + "] " + greeting);
      GameObject figure = Figure;
      if (figure != null) {
        m_Hero = figure.transform;
        m_Start = m_Hero.localPosition;
      }
    }

    void Update() {
      if (m_SentHome) return;
      m_Time += Time.deltaTime;
      if (m_Hero != null) Move(m_Hero, m_Start, m_Time);
      if ((int)(m_Time * 2f) > m_Beats) {
        ++m_Beats;
        Debug.Log("[" + Code + "] " + Beat + " " + m_Beats);
      }
      if (m_Time < secondsBeforeHome) return;
      m_SentHome = true;
      Debug.Log("[" + Code + "] going home after " + m_Beats + " beats");
      Msg.getInstance().TriggerMsg<string>(MsgType.HOME, "");
    }
  }
}
