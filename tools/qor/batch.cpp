#include "batch.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <thread>

#include "qor/dispatch.h"
#include "qor/regional.h"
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
  for (const char c : line)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  return true;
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

// A pipe the batch reads or writes is asked to hold 1 MiB (what Linux lets
// any user ask for) instead of its 64 KiB: the tool and the process at the
// other end take turns sixteen times less often, and long lines and answers
// cross in far fewer pieces. A pipe as large or larger is left as it is; a
// refusal (a user over the system's share of pipe memory) changes nothing.
void widenPipe(int fd) {
  constexpr int kPipeBytes = 1 << 20;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) return;
  const int now = ::fcntl(fd, F_GETPIPE_SZ);
  if (now >= 0 && now < kPipeBytes) ::fcntl(fd, F_SETPIPE_SZ, kPipeBytes);
}

// Standard output, written in large blocks.
class Output {
 public:
  explicit Output(int fd) : fd_(fd) {
    widenPipe(fd);
    buf_.reserve(kBlock * 2);
  }

  std::string& buffer() { return buf_; }
  bool failed() const { return error_ != 0; }
  int error() const { return error_; }

  // Sends what is waiting; false when it could not be written.
  bool flush() {
    writeAll(buf_);
    buf_.clear();
    if (buf_.capacity() > kKeep) std::string().swap(buf_);
    return !error_;
  }
  // Sends a full block.
  bool spill() { return buf_.size() < kBlock || flush(); }
  // Sends answers made elsewhere after those waiting: a large run of them
  // straight from where it is, without a copy.
  bool send(std::string_view answers) {
    if (buf_.size() + answers.size() <= kBlock) {
      buf_ += answers;
      return spill();
    }
    if (!flush()) return false;
    writeAll(answers);
    return !error_;
  }

 private:
  void writeAll(std::string_view s) {
    size_t done = 0;
    while (done < s.size() && !error_) {
      const ssize_t n = ::write(fd_, s.data() + done, s.size() - done);
      if (n > 0)
        done += static_cast<size_t>(n);
      else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        wait(fd_, POLLOUT);  // a host that made the pipe non-blocking
      else if (n < 0 && errno != EINTR)
        error_ = errno;
    }
  }

  static constexpr size_t kBlock = 64 * 1024;
  static constexpr size_t kKeep = 16 * 1024 * 1024;
  int fd_;
  int error_ = 0;
  std::string buf_;
};

// Standard input, read in large blocks and cut into lines in place.
class Input {
 public:
  enum class Got { Line, TooLong, NoMemory, End, Failed, Run };

  explicit Input(int fd) : fd_(fd) {
    widenPipe(fd);
    buf_.resize(kBlock);
    pad();
  }

  int error() const { return error_; }
  // The bytes read so far.
  uint64_t bytesRead() const { return read_; }

  // The next line, without its line end; kJsonPadding bytes after it may be
  // read (the line end and what follows, or zeros). Before waiting for more
  // input, `beforeWaiting` sends what is waiting to be written (false: it
  // could not be): an interactive host gets each answer at once, a file of
  // calls streams at full speed.
  template <class BeforeWaiting>
  Got next(std::string_view& line, BeforeWaiting&& beforeWaiting) {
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
      if (!ready() && !beforeWaiting()) return Got::Failed;
      if (!readSome()) return Got::Failed;
    }
  }

  // Every whole line the buffer holds, at once (Got::Run): the bytes from the
  // first line up to the last line end, which `run` includes; reads when the
  // buffer holds none. Else, for a line longer than the buffer and for the
  // last line of the input when no line end follows it, what next() gives.
  template <class BeforeWaiting>
  Got nextRun(std::string_view& run, BeforeWaiting&& beforeWaiting) {
    for (;;) {
      if (skipping_ == Got::Line && end_ > begin_) {
        if (const void* nl = ::memrchr(buf_.data() + begin_, '\n', end_ - begin_)) {
          const size_t e = static_cast<size_t>(static_cast<const char*>(nl) - buf_.data()) + 1;
          run = std::string_view(buf_.data() + begin_, e - begin_);
          begin_ = scan_ = e;
          return Got::Run;
        }
      }
      if (eof_ || skipping_ != Got::Line || (begin_ == 0 && end_ + kJsonPadding == buf_.size()))
        return next(run, beforeWaiting);
      if (begin_ > 0) {
        std::memmove(buf_.data(), buf_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
        pad();
      }
      scan_ = end_;
      if (!ready() && !beforeWaiting()) return Got::Failed;
      if (!readSome()) return Got::Failed;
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

  // One read after what the buffer holds; false when it failed.
  bool readSome() {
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
      return false;
    }
    return true;
  }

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

// The member of a name as a line spells it, when it is plain ASCII; else
// (or no such member) nullptr.
const dispatch::Member* calledMember(std::string_view name) {
  constexpr size_t kLongest = 64;
  if (name.size() > kLongest) return nullptr;
  char16_t units[kLongest];
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c >= 0x80) return nullptr;
    units[i] = c;
  }
  return dispatch::find(TextView(units, name.size()));
}

// The name a line calls as it stands between its first quotes, when the line
// begins `["` (blanks allowed around the bracket) and the name holds no
// escape; else empty.
std::string_view calledName(std::string_view line) {
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
  };
  skipBlanks();
  if (i == line.size() || line[i++] != '[') return {};
  skipBlanks();
  if (i == line.size() || line[i++] != '"') return {};
  for (size_t end = i; end < line.size(); ++end) {
    if (line[end] == '"') return line.substr(i, end - i);
    if (line[end] == '\\') break;
  }
  return {};
}

// The members of the names seen last, by their bytes: most files call a few
// members over and over, and every line's member is told before its block is
// answered.
class MemberCache {
 public:
  // `name` lies in a line after which kJsonPadding bytes may be read: its
  // first eight bytes are read at once, whatever its length.
  const dispatch::Member* find(std::string_view name) {
    static_assert(kJsonPadding >= 8);
    if (name.empty() || name.size() > kLongest) return nullptr;
    uint64_t head;
    std::memcpy(&head, name.data(), 8);
    if (name.size() < 8) head &= (uint64_t{1} << (8 * name.size())) - 1;
    // Two names to a set: the newer first.
    Slot* set = sets_[((head ^ name.size()) * 0x9E3779B97F4A7C15ull) >> (64 - kBits)];
    for (int i = 0; i < 2; ++i)
      if (set[i].size == name.size() && std::memcmp(set[i].name, name.data(), name.size()) == 0)
        return set[i].member;
    set[1] = set[0];
    set[0].member = calledMember(name);
    set[0].size = static_cast<uint8_t>(name.size());
    std::memcpy(set[0].name, name.data(), name.size());
    return set[0].member;
  }

 private:
  static constexpr size_t kLongest = 64;
  static constexpr unsigned kBits = 7;
  struct Slot {
    char name[kLongest];
    uint8_t size = 0;  // 0: empty
    const dispatch::Member* member = nullptr;
  };
  Slot sets_[1u << kBits][2];
};

// The lines whose members are pure (dispatch::Member::pure), answered on
// worker threads, each with an object, a recording platform and an answerer
// of its own, so that what a call shows stays in its own answer. The reading
// thread hands over the input in blocks of whole lines; a worker cuts its
// block into lines and tells each line's member. A block of pure calls only
// is answered by a worker once every block before it is known to be such a
// block or is answered; a block with any other line is answered by the
// batch's own object on the reading thread, once every block before it is
// answered and written, and before any block after it is begun. So a line
// with state is answered alone, after every line before it, as on one
// thread. The answers are written in input order.
class Lanes {
 public:
  Lanes(unsigned workers, std::optional<double> today, Answerer& answerer) : answerer_(answerer) {
    // What the workers share is made before they start: the member table,
    // and the regional settings the process reads once (an error in them is
    // each call's own to answer).
    (void)heldArguments();
    try {
      (void)regional();
    } catch (const std::exception&) {
    }
    for (unsigned i = 0; i < workers; ++i) workers_.push_back(std::make_unique<Worker>(today));
    for (auto& w : workers_)
      w->thread = std::thread([this, &w = *w] {
        pthread_setname_np(pthread_self(), "qor-lane");
        work(w);
      });
  }
  ~Lanes() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    queued_.notify_all();
    cleared_.notify_all();
    for (auto& w : workers_) w->thread.join();
  }
  Lanes(const Lanes&) = delete;
  Lanes& operator=(const Lanes&) = delete;

  // Takes whole lines, each with its line end, in blocks; false when the
  // answers could not be written.
  bool take(std::string_view run, Output& output) {
    while (!run.empty()) {
      size_t cut = run.size();
      if (cut > kBlockBytes) {
        const void* nl = std::memchr(run.data() + kBlockBytes - 1, '\n', run.size() - kBlockBytes + 1);
        cut = static_cast<size_t>(static_cast<const char*>(nl) - run.data()) + 1;
      }
      std::unique_ptr<Block> b = fresh();
      b->lines.reserve(cut + kJsonPadding);
      b->lines.append(run.data(), cut);
      b->lines.append(kJsonPadding, '\0');
      run.remove_prefix(cut);
      submit(std::move(b));
      if (!writeAnswered(output, kInFlightPerWorker * workers_.size())) return false;
    }
    return true;
  }

  // Every line taken answered and written, in order; false when the answers
  // could not be written.
  bool drain(Output& output) { return writeAnswered(output, 0); }

 private:
  static constexpr size_t kBlockBytes = 64 * 1024;
  static constexpr size_t kInFlightPerWorker = 4;
  static constexpr size_t kKeep = 4 * 1024 * 1024;  // the memory a spare block keeps

  enum class State { Queued, Pure, Mixed, Answered };
  struct Block {
    std::string lines;                    // whole lines, then kJsonPadding zeros
    std::vector<std::string_view> calls;  // its lines that are not blank
    std::string answers;                  // each ended by '\n'
    uint64_t number = 0;       // in input order
    State state = State::Queued;
  };
  struct Worker {
    explicit Worker(std::optional<double> today) : platform(true, today) {}
    ToolPlatform platform;
    Cl_QOR object{platform};
    Answerer answerer{object, platform};
    MemberCache members;
    std::thread thread;
  };

  std::unique_ptr<Block> fresh() {
    if (spare_.empty()) return std::make_unique<Block>();
    std::unique_ptr<Block> b = std::move(spare_.back());
    spare_.pop_back();
    return b;
  }
  void recycle(std::unique_ptr<Block> b) {
    b->lines.clear();
    b->calls.clear();
    b->answers.clear();
    b->state = State::Queued;
    if (b->lines.capacity() > kKeep) std::string().swap(b->lines);
    if (b->answers.capacity() > kKeep) std::string().swap(b->answers);
    spare_.push_back(std::move(b));
  }

  void submit(std::unique_ptr<Block> b) {
    b->number = taken_++;
    Block* queued = b.get();
    {
      std::lock_guard lock(mutex_);
      order_.push_back(std::move(b));
      queue_.push_back(queued);
    }
    queued_.notify_one();
  }

  // Under the lock: moves `clear_` past the blocks now pure or answered, and
  // wakes the workers that wait for it.
  void advance() {
    if (order_.empty()) return;
    const uint64_t first = order_.front()->number, was = clear_;
    while (clear_ < first + order_.size()) {
      const State st = order_[clear_ - first]->state;
      if (st != State::Pure && st != State::Answered) break;
      ++clear_;
    }
    if (clear_ != was) cleared_.notify_all();
  }
  // Under the lock: a block's state changed; the reading thread waits only
  // for the front one.
  void told(const Block& b) {
    if (order_.front().get() == &b) answered_.notify_one();
  }

  // Writes the answered blocks at the front, answering here a block with
  // state when it is at the front, and waiting for the front one while more
  // than `inFlight` are out; false when the answers could not be written.
  bool writeAnswered(Output& output, size_t inFlight) {
    for (;;) {
      std::unique_ptr<Block> b;
      {
        std::unique_lock lock(mutex_);
        if (order_.empty()) break;
        Block* front = order_.front().get();
        if (front->state != State::Answered && front->state != State::Mixed) {
          if (order_.size() <= inFlight) break;
          answered_.wait(lock, [&] { return front->state == State::Answered || front->state == State::Mixed; });
        }
        if (front->state == State::Mixed) {
          // Every block before it is written: it is answered alone.
          lock.unlock();
          answer(*front, answerer_);
          lock.lock();
          front->state = State::Answered;
          advance();
        }
        b = std::move(order_.front());
        order_.pop_front();
      }
      const bool sent = output.send(b->answers);
      recycle(std::move(b));
      if (!sent) return false;
    }
    return !output.failed();
  }

  // The lines of a block that are not blank; whether they are all calls of
  // pure members.
  static bool cut(Block& b, MemberCache& members) {
    bool pure = true;
    std::string_view rest(b.lines.data(), b.lines.size() - kJsonPadding);
    while (!rest.empty()) {
      const size_t end = rest.find('\n');
      const std::string_view line = rest.substr(0, end);
      rest.remove_prefix(end + 1);
      if (blank(line)) continue;
      b.calls.push_back(line);
      if (pure) {
        const dispatch::Member* m = line.size() <= kMaxLineBytes ? members.find(calledName(line)) : nullptr;
        pure = m && m->pure;
      }
    }
    return pure;
  }

  // Answers the lines of a block that are not blank, each ended by '\n'.
  static void answer(Block& b, Answerer& answerer) {
    for (const std::string_view line : b.calls) {
      const size_t before = b.answers.size();
      if (line.size() > kMaxLineBytes)
        Answerer::refuse(kInvalidCall, lineTooLong(), b.answers);
      else
        answerer.answer(line, b.answers, true);
      if (b.answers.size() - before > (1u << 20)) answerer.trim();
      b.answers += '\n';
    }
  }

  void work(Worker& w) {
    std::unique_lock lock(mutex_);
    for (;;) {
      queued_.wait(lock, [&] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      Block& b = *queue_.front();
      queue_.pop_front();
      lock.unlock();
      const bool pure = cut(b, w.members);
      lock.lock();
      b.state = pure ? State::Pure : State::Mixed;
      advance();
      told(b);
      if (!pure) continue;
      cleared_.wait(lock, [&] { return stop_ || b.number < clear_; });
      if (stop_) return;
      lock.unlock();
      answer(b, w.answerer);
      lock.lock();
      b.state = State::Answered;
      told(b);
    }
  }

  Answerer& answerer_;  // the batch's own, for the blocks with state
  std::vector<std::unique_ptr<Worker>> workers_;
  std::mutex mutex_;
  std::condition_variable queued_;    // a block for the workers, or the end
  std::condition_variable cleared_;   // clear_ moved, or the end
  std::condition_variable answered_;  // the front block answered or found to have state
  std::deque<std::unique_ptr<Block>> order_;  // the blocks taken and not written, in input order
  std::deque<Block*> queue_;                  // those no worker has begun
  uint64_t clear_ = 0;  // the blocks before this one are all pure or answered
  bool stop_ = false;
  // Only the reading thread's:
  uint64_t taken_ = 0;  // the blocks taken
  std::vector<std::unique_ptr<Block>> spare_;
};

// Answers the lines of one input, each a whole: a byte order mark may begin
// it, its last line ends with it. With `lanes`, the lines of pure members are
// answered on its threads.
void answerAll(Input& input, Output& output, Answerer& answerer, Progress* progress, uint64_t earlier,
               Lanes* lanes) {
  // What the lanes took is answered and written before the input waits and
  // before any line that is answered here.
  auto answered = [&] { return !lanes || lanes->drain(output); };
  auto beforeWaiting = [&] { return answered() && output.flush(); };
  bool first = true;
  for (;;) {
    std::string_view line;
    const Input::Got got = lanes ? input.nextRun(line, beforeWaiting) : input.next(line, beforeWaiting);
    if (got == Input::Got::End || got == Input::Got::Failed) break;
    if (got == Input::Got::Run) {
      if (first && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
      first = false;
      if (progress) progress->steps(static_cast<uint64_t>(std::count(line.begin(), line.end(), '\n')),
                                    earlier + input.bytesRead());
      if (!lanes->take(line, output)) break;
      continue;
    }
    std::string& o = output.buffer();
    if (got == Input::Got::TooLong) {
      if (!answered()) break;
      Answerer::refuse(kInvalidCall, lineTooLong(), o);
    } else if (got == Input::Got::NoMemory) {
      if (!answered()) break;
      Answerer::refuse(kOutOfMemory, errorDescription(kOutOfMemory), o);
    } else {
      if (first && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
      first = false;
      if (blank(line)) continue;
      if (!answered()) break;
      const size_t before = o.size();
      answerer.answer(line, o, true);
      if (o.size() - before > (1u << 20)) answerer.trim(), input.trim();
    }
    first = false;
    o += '\n';
    if (progress) progress->step(earlier + input.bytesRead());
    if (!output.spill()) break;
  }
  answered();
}

}  // namespace

int runBatch(Cl_QOR& object, ToolPlatform& platform, int in, int out) {
  const BatchInput input{in, {}};
  return runBatch(object, platform, std::span(&input, 1), out, nullptr, 1);
}

int runBatch(Cl_QOR& object, ToolPlatform& platform, std::span<const BatchInput> inputs, int out,
             Progress* progress, unsigned jobs) {
  Output output(out);
  Answerer answerer(object, platform);
  std::optional<Lanes> lanes;
  if (jobs > 1) lanes.emplace(jobs, platform.today(), answerer);
  uint64_t earlier = 0;  // the bytes of the inputs already read
  int readError = 0;
  for (const BatchInput& from : inputs) {
    Input input(from.fd);
    answerAll(input, output, answerer, progress, earlier, lanes ? &*lanes : nullptr);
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

unsigned batchThreads(unsigned jobs) {
  if (jobs != 0) return jobs;
  // The cores this process may run on, which a container or taskset may
  // make fewer than the machine's.
  cpu_set_t cores;
  if (sched_getaffinity(0, sizeof cores, &cores) == 0) return static_cast<unsigned>(std::max(1, CPU_COUNT(&cores)));
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace qor::tool
