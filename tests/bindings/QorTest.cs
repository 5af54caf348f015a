// The .NET wrapper under test: values both ways, write-backs through Ref,
// errors, a host object written in C#, the collection and the JSON road.
using System;
using System.Collections.Generic;
using Qor;

static class QorTest
{
    static int failures;

    static void Check(bool ok, string what)
    {
        if (ok) return;
        Console.Error.WriteLine("failed: " + what);
        ++failures;
    }

    static int ErrorOf(Action a)
    {
        try { a(); }
        catch (QorException e) { return e.Number; }
        return 0;
    }

    sealed class Combo : IHostObject
    {
        public readonly List<string> Rows = new List<string> { "1|uno", "2|due", "3|tre" };
        public readonly List<string> Calls = new List<string>();
        public object Get(string name, object index)
        {
            if (name == "ListCount") return Rows.Count;
            if (name == "List") return Rows[(int)index];
            throw new QorException(438, "Object doesn't support this property or method");
        }
        public void Put(string name, object value, object index) { throw new QorException(438, "no"); }
        public object Call(string name, object[] args) { Calls.Add(name); return null; }
    }

    static int Main()
    {
        Qor.Qor.SetRegional("it-IT");
        using (var q = new QorObject("Cl_QOR"))
        {
            Check((string)q.Call("MettiADes", "ab", 5) == "   ab", "a text");
            var s = new Ref(12.5);
            Check((string)q.Call("mettiades", s, 6) == "  12,5" && (string)s.Value == "12,5", "a write-back");
            var n = new Ref(6);
            q.Call("MettiADes", "ab", n);
            Check(n.Value is int && (int)n.Value == 6, "an argument not changed stays as it was");
            Check((string)q.Call("MettiADes", "a\0\ud800", 5) == "  a\0\ud800", "UTF-16 exactly, NUL and a lone surrogate");
            object days = q.Call("GiorniAFineMese", new DateTime(2006, 12, 25));
            Check(days is short && (short)days == 6, "a Date in, an Integer out");
            object date = q.Call("ToDate", "25/12/2006");
            Check(date is DateTime && (DateTime)date == new DateTime(2006, 12, 25), "a Date out");
            Check(ErrorOf(() => q.Call("Allunga", "ab", 5, "")) == 5, "the member's error");
            Check(ErrorOf(() => q.Call("Nope")) == 438, "an unknown member");
            Check(ErrorOf(() => q.Call("MettiADes", "ab", 40000)) == 6, "overflow");
            Check(ErrorOf(() => q.Call("Str2Hex", DBNull.Value)) == 94, "Null");
            try { q.Call("Allunga", "ab", 5, ""); }
            catch (QorException e) { Check(e.Description == "Invalid procedure call or argument", "the description"); }
            var combo = new Combo();
            object at = q.Call("QualeCmb", combo, "2");
            Check(at is int && (int)at == 1, "a host object read through its callbacks");
            var rows = new Ref(new QorArray(new object[] { "", "", "", "", "" }, 1, true));
            var count = new Ref((short)0);
            q.Call("SplitRows", "uno due tre", rows, (short)7, count);
            var split = rows.Value as QorArray;
            Check(split != null && split.Texts && split.Lower[0] == 1 && (string)split.Values[0] == "uno due" &&
                  (string)split.Values[1] == " tre" && (short)count.Value == 2, "an array of texts written back");
            Check(q.CallJson("[\"MettiADes\", 12.5, 6]") == "{\"result\":\"  12,5\",\"byref\":[\"12,5\",6]}", "the JSON road");
        }
        using (var c = new QorObject("Col_QOR"))
        {
            var combo = new Combo();
            var item = c.Call("Add", combo, "A") as LibraryObject;
            Check(item != null, "an item is an object of the library");
            Check(ErrorOf(() => c.Call("Add", QorNothing.Value, "a")) == 457, "a key already there");
            Check((int)c.Call("Count") == 1, "Count");
            Check(item.Get("DlF_DatMask", null) == combo, "the item holds the host's object");
            Check((string)item.Call("MettiInCentro", new object[] { "ab", 6 }) == "  ab  ", "the item's members by name");
            var again = c.Call("Item", "a") as LibraryObject;
            Check(again != null && (string)again.Call("MettiADes", new object[] { "x", 2 }) == " x", "Item");
            c.Call("Remove", 1);
            Check(((object[])c.Call("NewEnum")).Length == 0, "NewEnum");
            item.Dispose();
            again.Dispose();
        }
        if (failures > 0) Console.Error.WriteLine(failures + " failed");
        return failures > 0 ? 1 : 0;
    }
}
