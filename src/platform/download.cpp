// URL download to a file over libcurl, as the system's URL-to-file download
// serves the members: the whole answer or nothing, within time-outs, and the
// addresses of the public-IP services as settings.
#include <curl/curl.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <type_traits>

#include "qor/platform.h"

namespace qor {

namespace {

// A plain-text service for both: the page reader falls back on the last
// line it read, which for a plain-text answer is the address itself.
constexpr const char* kDefaultIpText = "https://api.ipify.org";
constexpr const char* kDefaultIpPage = "https://checkip.amazonaws.com";

constexpr double kDefaultConnectSeconds = 10;
constexpr double kDefaultTotalSeconds = 30;
// The answers the members ask for are a few bytes; a server that sends more
// than this is not one of them and may not fill the disk.
constexpr curl_off_t kMaxBytes = 1 << 20;

std::string setting(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : std::string(fallback);
}

// Seconds from a setting ("2", "0.5"), as milliseconds; the default when the
// setting is missing, not a number or not above zero.
long milliseconds(const char* name, double fallback) {
  double seconds = fallback;
  if (const char* v = std::getenv(name); v && *v) {
    double d = 0;
    const char* end = v + std::char_traits<char>::length(v);
    auto [p, ec] = std::from_chars(v, end, d);
    if (ec == std::errc() && p == end && d > 0 && d < 86400) seconds = d;
  }
  long ms = static_cast<long>(seconds * 1000);
  return ms < 1 ? 1 : ms;
}

// libcurl, loaded when a download first needs it: linked into every program
// it would cost each start the relocation of it and its thirty libraries
// (TLS, Kerberos, LDAP...), about six times what the rest of a one-shot call
// costs, for the few members that download. Only the functions used are
// taken; the header gives their types and the option numbers.
struct Curl {
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_perform) easy_perform = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
};

bool load(Curl& c) {
  // The OpenSSL build first (libcurl4), then the GnuTLS one (libcurl3-gnutls):
  // the same interface.
  void* lib = nullptr;
  for (const char* name : {"libcurl.so.4", "libcurl-gnutls.so.4"})
    if ((lib = ::dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
  if (!lib) return false;
  auto take = [lib](auto& f, const char* name) {
    f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(::dlsym(lib, name));
    return f != nullptr;
  };
  return take(c.global_init, "curl_global_init") && take(c.easy_init, "curl_easy_init") &&
         take(c.easy_setopt, "curl_easy_setopt") && take(c.easy_perform, "curl_easy_perform") &&
         take(c.easy_cleanup, "curl_easy_cleanup") && c.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
}

// The loaded library, or nullptr when it is not installed; then every
// download fails, and standard error says why once.
const Curl* curl() {
  static const Curl* loaded = [] {
    static Curl c;
    if (load(c)) return static_cast<const Curl*>(&c);
    std::fputs("qor: downloads need libcurl (libcurl.so.4), which is not installed\n", stderr);
    return static_cast<const Curl*>(nullptr);
  }();
  return loaded;
}

struct Sink {
  int fd;
  curl_off_t written = 0;
  bool failed = false;
};

size_t writeToFile(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t n = size * count;
  if (sink->written + static_cast<curl_off_t>(n) > kMaxBytes) {
    sink->failed = true;
    return 0;  // stops the transfer
  }
  size_t done = 0;
  while (done < n) {
    ssize_t w = ::write(sink->fd, data + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      sink->failed = true;
      return 0;
    }
    done += static_cast<size_t>(w);
  }
  sink->written += static_cast<curl_off_t>(n);
  return n;
}

// A new file beside the target, so that the target only ever holds a whole
// answer: -1 when the folder takes no new file.
int createPartFile(const std::string& target, std::string& part) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    part = target + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) return -1;
  }
  return -1;
}

bool transfer(const Curl& c, const std::string& url, Sink& sink) {
  CURL* curl = c.easy_init();
  if (!curl) return false;
  c.easy_setopt(curl, CURLOPT_URL, url.c_str());
  c.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  c.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  c.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  c.easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  c.easy_setopt(curl, CURLOPT_FAILONERROR, 1L);  // an error page is no answer
  c.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  c.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                   milliseconds("QOR_DOWNLOAD_CONNECT_TIMEOUT", kDefaultConnectSeconds));
  c.easy_setopt(curl, CURLOPT_TIMEOUT_MS,
                   milliseconds("QOR_DOWNLOAD_TIMEOUT", kDefaultTotalSeconds));
  c.easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, kMaxBytes);
  c.easy_setopt(curl, CURLOPT_USERAGENT, "qor");
  c.easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToFile);
  c.easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  const CURLcode rc = c.easy_perform(curl);
  c.easy_cleanup(curl);
  return rc == CURLE_OK && !sink.failed;
}

// An address that names its scheme, http or https: the downloader is never
// left to guess one (and look a bare word up as a host name).
bool isWebAddress(const std::string& url) {
  auto starts = [&](const char* scheme) {
    const size_t n = std::char_traits<char>::length(scheme);
    if (url.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
      char c = url[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != scheme[i]) return false;
    }
    return true;
  };
  return starts("http://") || starts("https://");
}

}  // namespace

std::string Platform::serviceAddress(Service s) {
  return s == Service::IpText ? setting("QOR_IP_TEXT_URL", kDefaultIpText)
                              : setting("QOR_IP_PAGE_URL", kDefaultIpPage);
}

bool Platform::downloadToFile(const std::string& url, TextView windowsFile) {
  const std::string target = hostPath(windowsFile);
  if (!isWebAddress(url)) return false;
  const Curl* c = curl();
  if (!c) return false;
  std::string part;
  const int fd = createPartFile(target, part);
  if (fd < 0) return false;
  Sink sink{fd};
  bool ok = transfer(*c, url, sink);
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(part.c_str(), target.c_str()) == 0) return true;
  ::unlink(part.c_str());
  return false;
}

}  // namespace qor
