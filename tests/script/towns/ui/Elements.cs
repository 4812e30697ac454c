using System;
using Engine;
using Engine.UI;
using NV.GameLobby;

namespace Game.Ui {
  // Buttons and UI elements driven from script code, as a town's menu does.
  public static class Elements {
    static int s_Clicks;
    static Action s_Counted = Count;

    static void Count() {
      s_Clicks++;
      Log.Add("counted " + s_Clicks);
    }

    public static string Listen(GameObject go) {
      Button button = go.GetComponent<Button>();
      if (button == null) return "no button";
      button.onClick.AddListener(s_Counted);
      button.onClick.AddListener(() => Log.Add("lambda " + button.name));
      return "listeners " + button.onClick.GetListenerCount();
    }

    public static string StopCounting(GameObject go) {
      Button button = go.GetComponent<Button>();
      // An equal delegate made afresh removes the listener too.
      button.onClick.RemoveListener(new Action(Count));
      return "listeners " + button.onClick.GetListenerCount();
    }

    public static string RemoveAll(GameObject go) {
      Button button = go.GetComponent<Button>();
      button.onClick.RemoveAllListeners();
      return "listeners " + button.onClick.GetListenerCount();
    }

    public static void Press(GameObject go) { go.GetComponent<Button>().onClick.Invoke(); }

    public static void ListenAndThrow(GameObject go) {
      Button button = go.GetComponent<Button>();
      button.onClick.AddListener(() => { throw new InvalidOperationException("listener failure"); });
      button.onClick.AddListener(() => Log.Add("after the throw"));
    }

    public static string NotAListener(GameObject go) {
      try {
        go.GetComponent<Button>().onClick.AddListener(null);
        return "added";
      } catch (ArgumentNullException) {
        return "refused";
      }
    }

    // Reads and writes the basics of a button's image and caption and of its rectangle.
    public static string Restyle(GameObject go) {
      Image image = go.GetComponent<Image>();
      Text caption = go.GetComponentInChildren<Text>();
      RectTransform rect = go.transform as RectTransform;
      Button button = go.GetComponent<Button>();
      string before = "image=" + (image != null) + " text=" + caption.text + " size=" + caption.fontSize +
                      " rect=" + Log.Vec(rect.anchoredPosition) + Log.Vec(rect.sizeDelta) +
                      " interactable=" + button.interactable + " raycast=" + image.raycastTarget;
      image.color = new Color(1f, 0.5f, 0.25f, 1f);
      image.raycastTarget = false;
      image.fillAmount = 2f;
      caption.text = "Play again";
      caption.fontSize = 30;
      rect.anchoredPosition = new Vector2(7f, 8f);
      rect.sizeDelta = new Vector2(300f, 120f);
      button.interactable = false;
      return before + " | fill=" + Log.Num(image.fillAmount) + " graphicRect=" + (image.rectTransform == rect);
    }

    public static string CopySprite(GameObject from, GameObject to) {
      Sprite sprite = from.GetComponent<Image>().sprite;
      if (sprite == null) return "no sprite";
      to.GetComponent<Image>().sprite = sprite;
      return "copied";
    }

    public static string SetSprite(GameObject to, Sprite sprite) {
      try {
        to.GetComponent<Image>().sprite = sprite;
        return "set";
      } catch (ArgumentException) {
        return "refused";
      }
    }

    public static void ClearSprite(GameObject to) { to.GetComponent<Image>().sprite = null; }

    public static void UseOnSubmit(GameObject go) {
      GameObjectUtil.AddListener(go, EventTriggerType.Submit, e => e.Use(), true);
    }

    public static void ListenToTrigger(GameObject go, bool blockRay) {
      GameObjectUtil.AddListener(go, EventTriggerType.PointerClick, e => {
        PointerEventData p = e as PointerEventData;
        Log.Add("trigger " + (p == null ? "base" : Log.Vec(p.position)));
      }, blockRay);
    }
  }
}
