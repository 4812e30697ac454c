using System;
using System.Runtime.CompilerServices;

namespace Fixture {
  public class Base {
    public virtual string Who() { return "base"; }
    public int Twice(int x) { return 2 * x; }
  }

  public class Derived : Base {
    public static int Counter;

    public override string Who() { return "derived"; }
    public string Who(int n) { return "derived" + n; }
    public static int Bump() { return ++Counter; }

    public float Half(float f) { return f / 2; }
    public bool Not(bool b) { return !b; }
    public long Next(long l) { return l + 1; }
    public double Double(double d) { return d * 2; }
    public string Echo(string s) { return s; }
    public string Describe(Base b) { return b == null ? "null" : b.Who(); }

    public void Boom() {
      Counter += 100;
      Inner();
    }

    [MethodImpl(MethodImplOptions.NoInlining)]
    void Inner() { throw new InvalidOperationException("boom from the fixture"); }
  }

  public class Unrelated {}

  public class Outer {
    public class Inner {
      public static string Hello() { return "inner"; }
    }
  }
}
