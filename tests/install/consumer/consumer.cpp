// Calls through the public headers only: a member with a variable that takes
// the write-back and with a literal, a member that raises an error the
// program catches, a call by name with its write-back, and the version.
#include <iostream>
#include <vector>

#include "qor/cl_qor.h"
#include "qor/dispatch.h"
#include "qor/version.h"

int main() {
  qor::setRegional(*qor::regionalPreset("it-IT"));
  qor::Cl_QOR q;

  qor::Variant s = 12.5;
  std::cout << '[' << qor::toUtf8(q.MettiADes(s, 6)) << "] " << qor::toUtf8(s.text()) << '\n';
  std::cout << '[' << qor::toUtf8(q.MettiADes(u"ab", 5)) << "]\n";
  std::cout << qor::toUtf8(q.Num2Let(1234.56)) << '\n';
  try {
    q.Allunga(u"ab", 5, u"");
  } catch (const qor::AutomationError& e) {
    std::cout << e.number() << ' ' << e.what() << '\n';
  }
  std::vector<qor::Variant> args = {qor::Variant(7.25), qor::Variant(6)};
  std::cout << '[' << qor::toUtf8(qor::dispatch::call(q, u"MettiASin", args).text()) << "] "
            << qor::toUtf8(args[0].text()) << '\n';
  try {
    qor::dispatch::call(q, u"Nope", {});
  } catch (const qor::AutomationError& e) {
    std::cout << e.number() << ' ' << e.what() << '\n';
  }
  std::cout << QOR_VERSION << '\n';
  return 0;
}
