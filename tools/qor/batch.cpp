#include "batch.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "qor/dispatch.h"
#include "values.h"

namespace qor::tool {

namespace {

// The dispatcher refuses more arguments than a member has (450) before it
// looks at any: so one more than the longest parameter list gets the same
// answer as any more. The others of a longer line are read for their errors
// and written back as they came, one at a time, never all held at once.
size_t heldArguments() {
  static const size_t held = [] {
    size_t most = 1;  // a property's value
    for (const dispatch::Member& m : dispatch::members()) most = std::max(most, m.params.size());
    return most + 1;
  }();
  return held;
}

void writeError(JsonSink& sink, int32_t number, std::string_view description,
                bool unreadable = false) {
  sink.literal("{\"error\":{\"number\":");
  writeJsonNumber(sink, number);
  sink.literal(",\"description\":");
  writeJsonString(sink, description);
  if (unreadable) sink.literal(",\"unreadable\":true");
  sink.put('}');
}

// A whole answer that is an error with no arguments to give back.
void writeError(std::string& out, int32_t number, std::string_view description,
                bool unreadable = false) {
  JsonSink sink(out);
  writeError(sink, number, description, unreadable);
  sink.literal(",\"byref\":[]}");
  sink.flush();
}

bool blank(std::string_view line) {
  return line.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

void Answerer::refuse(int32_t number, std::string_view description, std::string& out) {
  writeError(out, number, description, true);
}

void Answerer::trim() {
  call_.trim();
  rest_.trim();
  if (name_.capacity() > 4096) Text().swap(name_);
  args_.clear();
  args_.shrink_to_fit();
  argc_ = 0;
}

void Answerer::answer(std::string_view line, std::string& out, bool padded) {
  const size_t mark = out.size();
  try {
    answerOrThrow(line, out, padded);
  } catch (const std::bad_alloc&) {
    // The call's own shortage is answered in answerOrThrow; this one came
    // while reading the line or writing its answer.
    out.resize(mark);
    args_.clear();
    argc_ = 0;
    trim();
    if (!called_) return refuse(kOutOfMemory, errorDescription(kOutOfMemory), out);
    writeError(out, kOutOfMemory, errorDescription(kOutOfMemory));
  }
}

void Answerer::answerOrThrow(std::string_view line, std::string& out, bool padded) {
  argc_ = 0;
  called_ = false;
  const size_t held = heldArguments();
  size_t count = 0;  // the arguments on the line
  try {
    call_.parse(line, held + 1, padded);
    const JsonValue call = call_.root();
    if (!call.is(JsonValue::Kind::Array) || call.empty() ||
        !call.front().is(JsonValue::Kind::String))
      throw JsonError("a call is a JSON array [\"Name\", arg, ...]");
    call.front().assignText(name_);
    // An argument's error says which argument it is.
    try {
      const JsonValue::Items items = call.items();
      for (auto a = ++items.begin(); a != items.end(); ++a) {
        ++count;
        if (argc_ == args_.size()) args_.emplace_back();
        fromJson(*a, args_[argc_++]);
      }
      // The others are read one at a time, for their errors only.
      Variant dropped;
      for (size_t at = call_.firstDropped(); count + 1 < call_.listed();) {
        ++count;
        at = rest_.parseItem(line, at);
        fromJson(rest_.root(), dropped);
      }
    } catch (const JsonError& e) {
      throw JsonError("argument " + std::to_string(count) + ": " + e.what());
    }
  } catch (const JsonError& e) {
    refuse(kInvalidCall, e.what(), out);
    return;
  }

  platform_.takeEvents();
  called_ = true;
  // The result, the arguments and what the user saw go out through one
  // buffer; a call that fails half-way through its result drops what was
  // written of it.
  const size_t start = out.size();
  JsonSink sink(out);
  try {
    const std::span<Variant> args(args_.data(), argc_);
    const dispatch::Member* member = collectionOnly_ ? nullptr : dispatch::find(name_);
    const CollectionMember* c = member ? nullptr : findCollectionMember(name_, collectionOnly_);
    Variant result;
    bool done;
    if (member) {
      done = dispatch::tryCall(object_, *member, args, result, error_);
    } else if (c) {
      done = collection_.call(*c, args, result, error_);
    } else {
      done = false;
      error_ = {kNoSuchMember, true, {}};
    }
    if (done) {
      sink.literal("{\"result\":");
      writeVariant(sink, result);
    } else {
      writeError(sink, error_.number, error_.description());
    }
  } catch (const std::bad_alloc&) {
    sink.drop();
    out.resize(start);
    writeError(sink, kOutOfMemory, errorDescription(kOutOfMemory));
  } catch (const std::exception& e) {
    // A fault of the library, not of the call: say so and go on.
    sink.drop();
    out.resize(start);
    writeError(sink, 51, std::string("Internal error: ") + e.what());
  }
  sink.literal(",\"byref\":[");
  for (size_t i = 0; i < argc_; ++i) {
    if (i) sink.put(',');
    writeVariant(sink, args_[i]);
    // Only a text is kept for its storage: an object or an array goes now,
    // as when the line is done with it.
    Variant::Storage& st = args_[i].storage();
    if (std::holds_alternative<Variant::Object>(st) || std::holds_alternative<ArrayBox>(st))
      st.emplace<std::monostate>();
  }
  // The member was not called with more: the others go back as they came.
  for (size_t at = call_.firstDropped(), i = argc_; i < count; ++i) {
    at = rest_.parseItem(line, at);
    sink.put(',');
    writeVariant(sink, fromJson(rest_.root()));
  }
  sink.put(']');
  const std::vector<std::string> events = platform_.takeEvents();
  if (!events.empty()) {
    sink.literal(",\"ui\":[");
    for (size_t i = 0; i < events.size(); ++i) {
      if (i) sink.put(',');
      sink.append(events[i]);
    }
    sink.put(']');
  }
  sink.put('}');
  sink.flush();
}

std::string answerLine(Cl_QOR& object, ToolPlatform& platform, std::string_view line) {
  std::string out;
  Answerer(object, platform).answer(line, out);
  return out;
}

namespace {

// Until fd is ready for `events`.
void wait(int fd, short events) {
  pollfd p{fd, events, 0};
  while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
  }
}

// Standard output, written in large blocks.
class Output {
 public:
  explicit Output(int fd) : fd_(fd) { buf_.reserve(kBlock * 2); }

  std::string& buffer() { return buf_; }
  bool failed() const { return error_ != 0; }
  int error() const { return error_; }

  // Sends what is waiting; false when it could not be written.
  bool flush() {
    size_t done = 0;
    while (done < buf_.size() && !error_) {
      const ssize_t n = ::write(fd_, buf_.data() + done, buf_.size() - done);
      if (n > 0)
        done += static_cast<size_t>(n);
      else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        wait(fd_, POLLOUT);  // a host that made the pipe non-blocking
      else if (n < 0 && errno != EINTR)
        error_ = errno;
    }
    buf_.clear();
    if (buf_.capacity() > kKeep) std::string().swap(buf_);
    return !error_;
  }
  // Sends a full block.
  bool spill() { return buf_.size() < kBlock || flush(); }

 private:
  static constexpr size_t kBlock = 64 * 1024;
  static constexpr size_t kKeep = 16 * 1024 * 1024;
  int fd_;
  int error_ = 0;
  std::string buf_;
};

// Standard input, read in large blocks and cut into lines in place.
class Input {
 public:
  enum class Got { Line, TooLong, NoMemory, End, Failed };

  explicit Input(int fd) : fd_(fd) {
    buf_.resize(kBlock);
    pad();
  }

  int error() const { return error_; }
  // The bytes read so far.
  uint64_t bytesRead() const { return read_; }

  // The next line, without its line end; kJsonPadding bytes after it may be
  // read (the line end and what follows, or zeros). Before waiting for more input, what
  // is waiting to be written goes out: an interactive host gets each answer
  // at once, a file of calls streams at full speed.
  Got next(std::string_view& line, Output& out) {
    for (;;) {
      if (const void* nl = std::memchr(buf_.data() + scan_, '\n', end_ - scan_)) {
        const size_t e = static_cast<size_t>(static_cast<const char*>(nl) - buf_.data());
        const size_t b = begin_;
        begin_ = scan_ = e + 1;
        if (skipping_ != Got::Line) return std::exchange(skipping_, Got::Line);
        if (e - b > kMaxLineBytes) return Got::TooLong;
        line = std::string_view(buf_.data() + b, e - b);
        return Got::Line;
      }
      scan_ = end_;
      if (skipping_ == Got::Line && end_ - begin_ > kMaxLineBytes) skipping_ = Got::TooLong;
      // What is read of a line being skipped is dropped.
      if (skipping_ != Got::Line) begin_ = scan_ = end_ = 0, pad();
      if (eof_) {
        if (skipping_ != Got::Line) return std::exchange(skipping_, Got::Line);
        if (begin_ == end_) return Got::End;
        line = std::string_view(buf_.data() + begin_, end_ - begin_);
        begin_ = scan_ = end_;
        return Got::Line;
      }
      if (begin_ > 0) {
        std::memmove(buf_.data(), buf_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        scan_ = end_;
        begin_ = 0;
        pad();
      }
      if (end_ + kJsonPadding == buf_.size()) {
        try {
          buf_.resize(std::min(buf_.size() * 2, kMaxLineBytes + kBlock + kJsonPadding));
        } catch (const std::bad_alloc&) {
          skipping_ = Got::NoMemory;
          begin_ = scan_ = end_ = 0;
          pad();
        }
      }
      if (!ready() && !out.flush()) return Got::Failed;
      const ssize_t n = ::read(fd_, buf_.data() + end_, buf_.size() - kJsonPadding - end_);
      if (n > 0) {
        end_ += static_cast<size_t>(n);
        read_ += static_cast<uint64_t>(n);
        pad();
      } else if (n == 0) {
        eof_ = true;
      } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
        wait(fd_, POLLIN);  // a host that made the pipe non-blocking
      } else if (errno != EINTR) {
        error_ = errno;
        return Got::Failed;
      }
    }
  }

  // Gives back the memory of an unusually long line once it is answered.
  void trim() {
    if (buf_.size() <= kKeep || end_ - begin_ > kBlock) return;
    std::memmove(buf_.data(), buf_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    scan_ -= begin_;
    begin_ = 0;
    buf_.resize(end_);
    buf_.shrinkTo(kBlock * 4);
    buf_.resize(kBlock * 4);
    pad();
  }

 private:
  static constexpr size_t kBlock = 256 * 1024;
  static constexpr size_t kKeep = 16 * 1024 * 1024;

  // Zeros after what was read, so that what the reader may read past the
  // last line is never memory left unset.
  void pad() { std::memset(buf_.data() + end_, 0, kJsonPadding); }

  // Whether a read would return at once.
  bool ready() const {
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
  }

  int fd_;
  int error_ = 0;
  detail::PodBuffer<char> buf_;
  size_t begin_ = 0, scan_ = 0, end_ = 0;
  uint64_t read_ = 0;
  bool eof_ = false;
  Got skipping_ = Got::Line;  // else why the line being read is dropped
};

// Answers the lines of one input, each a whole: a byte order mark may begin
// it, its last line ends with it.
void answerAll(Input& input, Output& output, Answerer& answerer, Progress* progress, uint64_t earlier) {
  bool first = true;
  for (;;) {
    std::string_view line;
    const Input::Got got = input.next(line, output);
    if (got == Input::Got::End || got == Input::Got::Failed) break;
    std::string& o = output.buffer();
    if (got == Input::Got::TooLong) {
      Answerer::refuse(kInvalidCall, lineTooLong(), o);
    } else if (got == Input::Got::NoMemory) {
      Answerer::refuse(kOutOfMemory, errorDescription(kOutOfMemory), o);
    } else {
      if (first && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
      first = false;
      if (blank(line)) continue;
      const size_t before = o.size();
      answerer.answer(line, o, true);
      if (o.size() - before > (1u << 20)) answerer.trim(), input.trim();
    }
    first = false;
    o += '\n';
    if (progress) progress->step(earlier + input.bytesRead());
    if (!output.spill()) break;
  }
}

}  // namespace

int runBatch(Cl_QOR& object, ToolPlatform& platform, int in, int out) {
  const BatchInput input{in, {}};
  return runBatch(object, platform, std::span(&input, 1), out, nullptr);
}

int runBatch(Cl_QOR& object, ToolPlatform& platform, std::span<const BatchInput> inputs, int out,
             Progress* progress) {
  Output output(out);
  Answerer answerer(object, platform);
  uint64_t earlier = 0;  // the bytes of the inputs already read
  int readError = 0;
  for (const BatchInput& from : inputs) {
    Input input(from.fd);
    answerAll(input, output, answerer, progress, earlier);
    earlier += input.bytesRead();
    if ((readError = input.error()) != 0) {
      if (progress) progress->finish();
      if (from.name.empty())
        std::fprintf(stderr, "qor: cannot read the calls: %s\n", std::strerror(readError));
      else
        std::fprintf(stderr, "qor: cannot read %s: %s\n", from.name.c_str(), std::strerror(readError));
    }
    if (readError || output.failed()) break;
  }
  if (progress) progress->finish();
  if (!output.failed()) output.flush();
  if (output.failed())
    std::fprintf(stderr, "qor: cannot write the answers: %s\n", std::strerror(output.error()));
  return readError || output.failed() ? 1 : 0;
}

}  // namespace qor::tool
