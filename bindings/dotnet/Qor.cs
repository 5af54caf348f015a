// The qor library from .NET, over its C ABI (include/qor/qor.h) with standard
// P/Invoke only, so the same source builds on Mono and on .NET 6 and later.
//
//   Qor.SetRegional("it-IT");
//   using (var q = new QorObject("Cl_QOR")) {
//     var s = new Ref(12.5);
//     string r = (string)q.Call("MettiADes", s, 6);   // "  12,5"; s.Value is now "12,5"
//   }
//
// Values: string is a text (UTF-16, exact both ways), bool a Boolean, short an
// Integer, int a Long, long a Long when it fits (else a Double), float a
// Single, double a Double, DateTime a Date (the automation date of
// ToOADate/FromOADate), null Empty, DBNull.Value Null, QorMissing.Value an
// omitted argument, QorNothing.Value an object reference set to Nothing,
// QorError an error value, object[] an array of variants from 0, string[] an
// array of texts from 0, QorArray any other, an IHostObject a host object
// (its Get, Put and Call are called back). Ref passes a variable by reference.
// A member's failure throws QorException with its Number.
//
// Threads: distinct objects may be used from different threads at once; one
// object from one thread at a time. SetRegional and SetToday change the whole
// process.
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using System.Text;

namespace Qor
{
    public sealed class QorException : Exception
    {
        public int Number { get; }
        public string Description { get; }
        public QorException(int number, string description) : base(description)
        {
            Number = number;
            Description = description;
        }
    }

    public sealed class QorMissing { public static readonly QorMissing Value = new QorMissing(); private QorMissing() { } }
    public sealed class QorNothing { public static readonly QorNothing Value = new QorNothing(); private QorNothing() { } }

    public sealed class QorError
    {
        public int Number { get; }
        public QorError(int number) { Number = number; }
        public override bool Equals(object o) { return o is QorError && ((QorError)o).Number == Number; }
        public override int GetHashCode() { return Number; }
    }

    /// <summary>An array with bounds: the elements with the first index running fastest.</summary>
    public sealed class QorArray
    {
        public int[] Lower { get; }
        public int[] Counts { get; }
        public object[] Values { get; }
        public bool Texts { get; }
        public QorArray(object[] values, int[] lower, int[] counts, bool texts = false)
        {
            Values = values;
            Lower = lower;
            Counts = counts;
            Texts = texts;
        }
        public QorArray(object[] values, int lower, bool texts = false)
            : this(values, new[] { lower }, new[] { values.Length }, texts) { }
    }

    public sealed class Ref
    {
        public object Value;
        public Ref(object value) { Value = value; }
    }

    /// <summary>A control or form of the host, reached by its named properties and methods.
    /// Unknown names throw QorException 438.</summary>
    public interface IHostObject
    {
        object Get(string name, object index);
        void Put(string name, object value, object index);
        object Call(string name, object[] args);
    }

    public static class Qor
    {
        /// <summary>As the tool's --regional ("it-IT", "it-IT;sTime=."); null for the environment's.</summary>
        public static void SetRegional(string text)
        {
            IntPtr p = text == null ? IntPtr.Zero : Values.NativeUtf8(text);
            try
            {
                if (Native.qor_set_regional(p) != 0)
                    throw new ArgumentException("regional settings that cannot be read: " + text);
            }
            finally
            {
                if (p != IntPtr.Zero) Marshal.FreeHGlobal(p);
            }
        }

        /// <summary>As the tool's --today; null for the real clock.</summary>
        public static void SetToday(DateTime? today)
        {
            string iso = today?.ToString("yyyy-MM-dd'T'HH:mm:ss", System.Globalization.CultureInfo.InvariantCulture);
            IntPtr p = iso == null ? IntPtr.Zero : Values.NativeUtf8(iso);
            try
            {
                if (Native.qor_set_today(p) != 0) throw new ArgumentException("not a date: " + iso);
            }
            finally
            {
                if (p != IntPtr.Zero) Marshal.FreeHGlobal(p);
            }
        }
    }

    public sealed class QorObject : IDisposable
    {
        private IntPtr handle;

        /// <summary>"Cl_QOR" or "Col_QOR".</summary>
        public QorObject(string className)
        {
            IntPtr name = Values.NativeUtf8(className);
            try
            {
                handle = Native.qor_new(name);
            }
            finally
            {
                Marshal.FreeHGlobal(name);
            }
            if (handle == IntPtr.Zero) throw new ArgumentException("no class " + className);
        }

        ~QorObject() { Dispose(); }

        public void Dispose()
        {
            if (handle != IntPtr.Zero) Native.qor_free(handle);
            handle = IntPtr.Zero;
            GC.SuppressFinalize(this);
        }

        /// <summary>One batch line, its answer: the bytes qor --batch writes for it.</summary>
        public string CallJson(string line)
        {
            byte[] bytes = Encoding.UTF8.GetBytes(line);
            IntPtr buf = Marshal.AllocHGlobal(bytes.Length + 1);
            try
            {
                Marshal.Copy(bytes, 0, buf, bytes.Length);
                IntPtr answer;
                UIntPtr len;
                if (Native.qor_call_json(Live(), buf, (UIntPtr)bytes.Length, out answer, out len) != 0)
                    throw new OutOfMemoryException();
                try
                {
                    return Values.Utf8(answer, (int)len);
                }
                finally
                {
                    Native.qor_string_free(answer);
                }
            }
            finally
            {
                Marshal.FreeHGlobal(buf);
            }
        }

        /// <summary>Calls a member by name (any case); a Ref argument gets what the member left in it.</summary>
        public object Call(string name, params object[] args)
        {
            args = args ?? new object[0];
            var owned = new Values.Allocations();
            IntPtr nameP = owned.Utf8(name);
            IntPtr argv = owned.Alloc(Math.Max(1, args.Length) * Values.Size);
            IntPtr result = owned.Alloc(Values.Size);
            IntPtr error = owned.Alloc(Values.ErrorSize);
            try
            {
                for (int i = 0; i < args.Length; ++i)
                    Values.Write(argv + i * Values.Size, args[i] is Ref ? ((Ref)args[i]).Value : args[i], owned);
                int number = Native.qor_call16(Live(), nameP, argv, (UIntPtr)args.Length, result, error);
                for (int i = 0; i < args.Length; ++i)
                {
                    IntPtr v = argv + i * Values.Size;
                    if (Marshal.ReadInt32(v, 4) == 0) continue;  // not written back
                    object back = Values.Read(v);
                    Native.qor_value_clear(v);
                    if (args[i] is Ref) ((Ref)args[i]).Value = back;
                }
                if (number != 0)
                    throw new QorException(Marshal.ReadInt32(error), Values.Utf8(error + 4, -1));
                object value = Values.Read(result);
                Native.qor_value_clear(result);
                return value;
            }
            finally
            {
                owned.Free();
            }
        }

        private IntPtr Live()
        {
            if (handle == IntPtr.Zero) throw new ObjectDisposedException("QorObject");
            return handle;
        }
    }

    /// <summary>An object the library made (an item of a Col_QOR: a Cl_QOR), reached by name.</summary>
    public sealed class LibraryObject : IHostObject, IDisposable
    {
        private IntPtr host;  // its qor_host, one reference held
        internal LibraryObject(IntPtr host) { this.host = host; }
        internal IntPtr Host
        {
            get
            {
                if (host == IntPtr.Zero) throw new ObjectDisposedException("LibraryObject");
                return host;
            }
        }
        ~LibraryObject() { Dispose(); }

        public void Dispose()
        {
            if (host != IntPtr.Zero)
            {
                var release = Values.Fn<Native.HostRelease>(host, 5);
                release?.Invoke(Marshal.ReadIntPtr(host));
            }
            host = IntPtr.Zero;
            GC.SuppressFinalize(this);
        }

        public object Get(string name, object index)
        {
            var owned = new Values.Allocations();
            try
            {
                IntPtr idx = IntPtr.Zero;
                if (index != null)
                {
                    idx = owned.Alloc(Values.Size);
                    Values.Write(idx, index, owned);
                }
                IntPtr outV = owned.Alloc(Values.Size), error = owned.Alloc(Values.ErrorSize);
                int r = Values.Fn<Native.HostGet>(host, 1)(Marshal.ReadIntPtr(host), owned.Utf8(name), idx, outV, error);
                if (r != 0) throw new QorException(r, Values.Utf8(error + 4, -1));
                object v = Values.Read(outV);
                Native.qor_value_clear(outV);
                return v;
            }
            finally
            {
                owned.Free();
            }
        }

        public void Put(string name, object value, object index)
        {
            var owned = new Values.Allocations();
            try
            {
                IntPtr v = owned.Alloc(Values.Size), idx = IntPtr.Zero, error = owned.Alloc(Values.ErrorSize);
                Values.Write(v, value, owned);
                if (index != null)
                {
                    idx = owned.Alloc(Values.Size);
                    Values.Write(idx, index, owned);
                }
                int r = Values.Fn<Native.HostPut>(host, 2)(Marshal.ReadIntPtr(host), owned.Utf8(name), v, idx, error);
                if (r != 0) throw new QorException(r, Values.Utf8(error + 4, -1));
            }
            finally
            {
                owned.Free();
            }
        }

        public object Call(string name, object[] args)
        {
            var owned = new Values.Allocations();
            try
            {
                IntPtr argv = owned.Alloc(Math.Max(1, args.Length) * Values.Size);
                for (int i = 0; i < args.Length; ++i) Values.Write(argv + i * Values.Size, args[i], owned);
                IntPtr outV = owned.Alloc(Values.Size), error = owned.Alloc(Values.ErrorSize);
                int r = Values.Fn<Native.HostCall>(host, 3)(Marshal.ReadIntPtr(host), owned.Utf8(name), argv,
                                                            (UIntPtr)args.Length, outV, error);
                for (int i = 0; i < args.Length; ++i)
                {
                    IntPtr v = argv + i * Values.Size;
                    if (Marshal.ReadInt32(v, 4) == 0) continue;
                    args[i] = Values.Read(v);
                    Native.qor_value_clear(v);
                }
                if (r != 0) throw new QorException(r, Values.Utf8(error + 4, -1));
                object value = Values.Read(outV);
                Native.qor_value_clear(outV);
                return value;
            }
            finally
            {
                owned.Free();
            }
        }
    }

    internal static class Native
    {
        private const string Lib = "qor";
        [DllImport(Lib)] internal static extern IntPtr qor_new(IntPtr className);
        [DllImport(Lib)] internal static extern void qor_free(IntPtr obj);
        [DllImport(Lib)] internal static extern int qor_call_json(IntPtr obj, IntPtr line, UIntPtr len, out IntPtr answer, out UIntPtr answerLen);
        [DllImport(Lib)] internal static extern void qor_string_free(IntPtr s);
        [DllImport(Lib)] internal static extern int qor_set_regional(IntPtr text);
        [DllImport(Lib)] internal static extern int qor_set_today(IntPtr iso);
        [DllImport(Lib)] internal static extern void qor_value_clear(IntPtr value);
        [DllImport(Lib)] internal static extern int qor_call16(IntPtr obj, IntPtr name, IntPtr args, UIntPtr nargs, IntPtr result, IntPtr error);

        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        internal delegate int HostGet(IntPtr self, IntPtr name, IntPtr index, IntPtr outValue, IntPtr error);
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        internal delegate int HostPut(IntPtr self, IntPtr name, IntPtr value, IntPtr index, IntPtr error);
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        internal delegate int HostCall(IntPtr self, IntPtr name, IntPtr args, UIntPtr nargs, IntPtr outValue, IntPtr error);
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        internal delegate void HostRetain(IntPtr self);
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        internal delegate void HostRelease(IntPtr self);
    }

    /// <summary>qor_value in unmanaged memory: kind at 0, owned at 4, the value at 8 and 16.</summary>
    internal static class Values
    {
        internal const int Size = 24, ErrorSize = 516;
        private const int Empty = 0, Null = 1, Integer = 2, Long = 3, Single = 4, Double = 5, Date = 7, Text = 8,
                          Object = 9, Error = 10, Boolean = 11, Missing = 64, Text16 = 65, Array = 0x2000;

        internal sealed class Allocations
        {
            private readonly List<IntPtr> list = new List<IntPtr>();
            internal IntPtr Alloc(int bytes)
            {
                IntPtr p = Marshal.AllocHGlobal(bytes);
                for (int i = 0; i < bytes; ++i) Marshal.WriteByte(p, i, 0);
                list.Add(p);
                return p;
            }
            internal IntPtr Utf8(string s)
            {
                byte[] b = Encoding.UTF8.GetBytes(s);
                IntPtr p = Alloc(b.Length + 1);
                Marshal.Copy(b, 0, p, b.Length);
                return p;
            }
            private readonly List<Action> after = new List<Action>();
            internal void OnFree(Action a) { after.Add(a); }
            internal void Free()
            {
                foreach (Action a in after) a();
                after.Clear();
                foreach (IntPtr p in list) Marshal.FreeHGlobal(p);
                list.Clear();
            }
        }

        // A NUL-terminated UTF-8 copy, freed with Marshal.FreeHGlobal.
        internal static IntPtr NativeUtf8(string s)
        {
            byte[] b = Encoding.UTF8.GetBytes(s);
            IntPtr p = Marshal.AllocHGlobal(b.Length + 1);
            Marshal.Copy(b, 0, p, b.Length);
            Marshal.WriteByte(p, b.Length, 0);
            return p;
        }

        internal static T Fn<T>(IntPtr host, int slot) where T : class
        {
            IntPtr f = Marshal.ReadIntPtr(host, slot * IntPtr.Size);
            return f == IntPtr.Zero ? null : (T)(object)Marshal.GetDelegateForFunctionPointer(f, typeof(T));
        }

        internal static string Utf8(IntPtr p, int len)
        {
            if (len < 0)
            {
                len = 0;
                while (Marshal.ReadByte(p, len) != 0) ++len;
            }
            var b = new byte[len];
            Marshal.Copy(p, b, 0, len);
            return Encoding.UTF8.GetString(b);
        }

        private static void Kind(IntPtr v, int kind) { Marshal.WriteInt32(v, 0, kind); Marshal.WriteInt32(v, 4, 0); }

        internal static void Write(IntPtr v, object o, Allocations owned)
        {
            if (o == null) Kind(v, Empty);
            else if (o is DBNull) Kind(v, Null);
            else if (o is QorMissing) Kind(v, Missing);
            else if (o is QorNothing) { Kind(v, Object); Marshal.WriteIntPtr(v, 8, IntPtr.Zero); }
            else if (o is QorError) { Kind(v, Error); Marshal.WriteInt32(v, 8, ((QorError)o).Number); }
            else if (o is bool) { Kind(v, Boolean); Marshal.WriteInt32(v, 8, (bool)o ? -1 : 0); }
            else if (o is short) { Kind(v, Integer); Marshal.WriteInt16(v, 8, (short)o); }
            else if (o is int) { Kind(v, Long); Marshal.WriteInt32(v, 8, (int)o); }
            else if (o is long && (long)o >= int.MinValue && (long)o <= int.MaxValue) { Kind(v, Long); Marshal.WriteInt32(v, 8, (int)(long)o); }
            else if (o is long) { Kind(v, Double); Marshal.WriteInt64(v, 8, BitConverter.DoubleToInt64Bits((long)o)); }
            else if (o is float) { Kind(v, Single); Marshal.WriteInt32(v, 8, BitConverter.ToInt32(BitConverter.GetBytes((float)o), 0)); }
            else if (o is double) { Kind(v, Double); Marshal.WriteInt64(v, 8, BitConverter.DoubleToInt64Bits((double)o)); }
            else if (o is DateTime) { Kind(v, Date); Marshal.WriteInt64(v, 8, BitConverter.DoubleToInt64Bits(((DateTime)o).ToOADate())); }
            else if (o is string)
            {
                var s = (string)o;
                Kind(v, Text16);
                IntPtr p = owned.Alloc(Math.Max(2, s.Length * 2));
                Marshal.Copy(s.ToCharArray(), 0, p, s.Length);
                Marshal.WriteIntPtr(v, 8, p);
                Marshal.WriteIntPtr(v, 16, (IntPtr)s.Length);
            }
            else if (o is string[]) WriteArray(v, new QorArray((string[])o, 0, true), owned);
            else if (o is object[]) WriteArray(v, new QorArray((object[])o, 0), owned);
            else if (o is QorArray) WriteArray(v, (QorArray)o, owned);
            else if (o is LibraryObject) { Kind(v, Object); Marshal.WriteIntPtr(v, 8, ((LibraryObject)o).Host); }
            else if (o is IHostObject) { Kind(v, Object); Marshal.WriteIntPtr(v, 8, HostBox.TableOf((IHostObject)o, owned)); }
            else throw new ArgumentException("no automation value for " + o.GetType());
        }

        private static void WriteArray(IntPtr v, QorArray a, Allocations owned)
        {
            Kind(v, Array);
            int dims = a.Lower.Length;
            IntPtr arr = owned.Alloc(32);
            IntPtr lower = owned.Alloc(Math.Max(1, dims) * 4), counts = owned.Alloc(Math.Max(1, dims) * 4);
            for (int d = 0; d < dims; ++d)
            {
                Marshal.WriteInt32(lower, d * 4, a.Lower[d]);
                Marshal.WriteInt32(counts, d * 4, a.Counts[d]);
            }
            IntPtr items = owned.Alloc(Math.Max(1, a.Values.Length) * Size);
            for (int i = 0; i < a.Values.Length; ++i) Write(items + i * Size, a.Values[i], owned);
            Marshal.WriteInt32(arr, 0, a.Texts ? Text16 : Empty);
            Marshal.WriteInt32(arr, 4, dims);
            Marshal.WriteIntPtr(arr, 8, lower);
            Marshal.WriteIntPtr(arr, 16, counts);
            Marshal.WriteIntPtr(arr, 24, items);
            Marshal.WriteIntPtr(v, 8, arr);
        }

        internal static object Read(IntPtr v)
        {
            switch (Marshal.ReadInt32(v, 0))
            {
                case Empty: return null;
                case Null: return DBNull.Value;
                case Missing: return QorMissing.Value;
                case Error: return new QorError(Marshal.ReadInt32(v, 8));
                case Boolean: return Marshal.ReadInt32(v, 8) != 0;
                case Integer: return Marshal.ReadInt16(v, 8);
                case Long: return Marshal.ReadInt32(v, 8);
                case Single: return BitConverter.ToSingle(BitConverter.GetBytes(Marshal.ReadInt32(v, 8)), 0);
                case Double: return BitConverter.Int64BitsToDouble(Marshal.ReadInt64(v, 8));
                case Date: return DateTime.FromOADate(BitConverter.Int64BitsToDouble(Marshal.ReadInt64(v, 8)));
                case Text: return Utf8(Marshal.ReadIntPtr(v, 8), (int)Marshal.ReadIntPtr(v, 16));
                case Text16:
                    {
                        int n = (int)Marshal.ReadIntPtr(v, 16);
                        var c = new char[n];
                        if (n > 0) Marshal.Copy(Marshal.ReadIntPtr(v, 8), c, 0, n);
                        return new string(c);
                    }
                case Object:
                    {
                        IntPtr host = Marshal.ReadIntPtr(v, 8);
                        if (host == IntPtr.Zero) return QorNothing.Value;
                        IHostObject own = HostBox.ObjectOf(host);
                        if (own != null) return own;
                        // The library's own object: the reference the value holds becomes the wrapper's.
                        var retain = Fn<Native.HostRetain>(host, 4);
                        retain?.Invoke(Marshal.ReadIntPtr(host));
                        return new LibraryObject(host);
                    }
                case Array:
                    {
                        IntPtr arr = Marshal.ReadIntPtr(v, 8);
                        int dims = Marshal.ReadInt32(arr, 4);
                        var lower = new int[dims];
                        var counts = new int[dims];
                        int total = dims > 0 ? 1 : 0;
                        for (int d = 0; d < dims; ++d)
                        {
                            lower[d] = Marshal.ReadInt32(Marshal.ReadIntPtr(arr, 8), d * 4);
                            counts[d] = Marshal.ReadInt32(Marshal.ReadIntPtr(arr, 16), d * 4);
                            total *= counts[d];
                        }
                        bool texts = Marshal.ReadInt32(arr, 0) != Empty;
                        IntPtr items = Marshal.ReadIntPtr(arr, 24);
                        var values = new object[total];
                        for (int i = 0; i < total; ++i) values[i] = Read(items + i * Size);
                        if (dims == 1 && lower[0] == 0)
                        {
                            if (!texts) return values;
                            var s = new string[total];
                            for (int i = 0; i < total; ++i) s[i] = (string)values[i];
                            return s;
                        }
                        return new QorArray(values, lower, counts, texts);
                    }
                default: throw new ArgumentException("an unknown kind of value");
            }
        }
    }

    /// <summary>An IHostObject as a qor_host: its callbacks, and a count of the library's references.</summary>
    internal sealed class HostBox
    {
        private static readonly Native.HostGet GetFn = Get;
        private static readonly Native.HostPut PutFn = Put;
        private static readonly Native.HostCall CallFn = Call;
        private static readonly Native.HostRetain RetainFn = Retain;
        private static readonly Native.HostRelease ReleaseFn = Release;
        private static readonly Dictionary<IntPtr, HostBox> Boxes = new Dictionary<IntPtr, HostBox>();

        private readonly IHostObject obj;
        private readonly IntPtr table;
        private GCHandle self;
        private int refs;
        private Values.Allocations last = new Values.Allocations();  // what the last callback wrote

        private HostBox(IHostObject o)
        {
            obj = o;
            self = GCHandle.Alloc(this);
            table = Marshal.AllocHGlobal(6 * IntPtr.Size);
            IntPtr s = GCHandle.ToIntPtr(self);
            Marshal.WriteIntPtr(table, 0, s);
            Marshal.WriteIntPtr(table, 1 * IntPtr.Size, Marshal.GetFunctionPointerForDelegate(GetFn));
            Marshal.WriteIntPtr(table, 2 * IntPtr.Size, Marshal.GetFunctionPointerForDelegate(PutFn));
            Marshal.WriteIntPtr(table, 3 * IntPtr.Size, Marshal.GetFunctionPointerForDelegate(CallFn));
            Marshal.WriteIntPtr(table, 4 * IntPtr.Size, Marshal.GetFunctionPointerForDelegate(RetainFn));
            Marshal.WriteIntPtr(table, 5 * IntPtr.Size, Marshal.GetFunctionPointerForDelegate(ReleaseFn));
        }

        // The table for a call; the call holds one reference, given back when it ends.
        internal static IntPtr TableOf(IHostObject o, Values.Allocations call)
        {
            var box = new HostBox(o);
            lock (Boxes) Boxes[box.table] = box;
            box.refs = 1;
            call.OnFree(() => Release(GCHandle.ToIntPtr(box.self)));
            return box.table;
        }

        internal static IHostObject ObjectOf(IntPtr table)
        {
            HostBox b;
            lock (Boxes) return Boxes.TryGetValue(table, out b) ? b.obj : null;
        }

        private static HostBox Of(IntPtr self) => (HostBox)GCHandle.FromIntPtr(self).Target;

        private static int Failure(IntPtr error, Exception e)
        {
            int number = e is QorException ? ((QorException)e).Number : 51;
            string text = e is QorException ? e.Message : "Internal error: " + e.Message;
            byte[] b = Encoding.UTF8.GetBytes(text);
            int n = Math.Min(b.Length, 511);
            Marshal.WriteInt32(error, 0, number);
            Marshal.Copy(b, 0, error + 4, n);
            Marshal.WriteByte(error, 4 + n, 0);
            return number;
        }

        private static int Get(IntPtr self, IntPtr name, IntPtr index, IntPtr outValue, IntPtr error)
        {
            HostBox box = Of(self);
            try
            {
                box.last.Free();
                object i = index == IntPtr.Zero ? null : Values.Read(index);
                Values.Write(outValue, box.obj.Get(Values.Utf8(name, -1), i), box.last);
                return 0;
            }
            catch (Exception e)
            {
                return Failure(error, e);
            }
        }

        private static int Put(IntPtr self, IntPtr name, IntPtr value, IntPtr index, IntPtr error)
        {
            HostBox box = Of(self);
            try
            {
                box.last.Free();
                object i = index == IntPtr.Zero ? null : Values.Read(index);
                box.obj.Put(Values.Utf8(name, -1), Values.Read(value), i);
                return 0;
            }
            catch (Exception e)
            {
                return Failure(error, e);
            }
        }

        private static int Call(IntPtr self, IntPtr name, IntPtr args, UIntPtr nargs, IntPtr outValue, IntPtr error)
        {
            HostBox box = Of(self);
            try
            {
                box.last.Free();
                int n = (int)nargs;
                var a = new object[n];
                for (int i = 0; i < n; ++i) a[i] = Values.Read(args + i * Values.Size);
                var before = (object[])a.Clone();
                object r = box.obj.Call(Values.Utf8(name, -1), a);
                for (int i = 0; i < n; ++i)
                    if (!ReferenceEquals(a[i], before[i])) Values.Write(args + i * Values.Size, a[i], box.last);
                Values.Write(outValue, r, box.last);
                return 0;
            }
            catch (Exception e)
            {
                return Failure(error, e);
            }
        }

        private static void Retain(IntPtr self) { lock (Boxes) Of(self).refs++; }

        private static void Release(IntPtr self)
        {
            HostBox box = Of(self);
            lock (Boxes)
            {
                if (--box.refs > 0) return;
                Boxes.Remove(box.table);
            }
            box.last.Free();
            Marshal.FreeHGlobal(box.table);
            box.self.Free();
        }
    }
}
