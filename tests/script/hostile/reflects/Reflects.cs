using System;
using System.Reflection;
using Engine;

namespace Game.Hostile {
  // Reaches the runtime's internals by name: a method found and invoked by reflection, and an object of
  // any type made by the activator.
  public class Reflects : MonoBehaviour {
    void Start() {
      MethodInfo exit = Type.GetType("System.Environment").GetMethod("Exit");
      exit.Invoke(null, new object[] {3});
      Activator.CreateInstance(Type.GetType("System.IO.FileInfo"), "/etc/passwd");
    }
  }
}
