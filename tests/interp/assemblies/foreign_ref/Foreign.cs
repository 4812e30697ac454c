namespace Fixture {
  // A town that binds to an assembly outside the allowed set.
  public static class Foreign {
    public static string Xml() { return new System.Xml.XmlDocument().OuterXml; }
  }
}
