using Engine;
using NV.Game.Core;

namespace Game.Home {
  // The smallest playable town: its one scene object plays for a few frames, then sends the child back to
  // the lobby.
  public class Playground : MonoBehaviour {
    public const int FramesPlayed = 3;
    int m_Frames;

    void Update() {
      m_Frames++;
      if (m_Frames == FramesPlayed) Msg.getInstance().TriggerMsg(MsgType.HOME, "played " + m_Frames);
    }
  }
}
