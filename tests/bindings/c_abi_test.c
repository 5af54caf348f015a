/* The C ABI from C: typed calls with write-backs, errors, host objects and
   the collection; and, given a file of batch lines (--answer FILE), the
   answer to each line through qor_call_json, one a line, for comparing with
   qor --batch. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "qor/qor.h"

/* CHECK adds to this count instead of stopping, so a single run reports all failed checks, and
   main turns a nonzero count into exit status 1. */
static int failures = 0;

/* The condition is evaluated exactly once, so calls with side effects can stand inside it. The
   do/while (0) wrapper makes the macro a single statement that takes a semicolon, even after an
   unbraced if. */
#define CHECK(cond)                                                    \
  do {                                                                 \
    if (!(cond)) {                                                     \
      fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #cond); \
      ++failures;                                                      \
    }                                                                  \
  } while (0)

/* Wraps s without copying: owned is 0 and the pointer is borrowed, so s must outlive the value.
   The length comes from strlen, so a text with a NUL inside has to be built by hand, as the UTF-16
   case below does. */
static qor_value text(const char* s) {
  qor_value v = {QOR_TEXT, 0, {0}};
  v.v.text.data = (char*)s;
  v.v.text.len = strlen(s);
  return v;
}
/* The kind decides which union member is filled. Kinds other than Integer and Long, here Double
   and Date, go into r8, so a date is passed as its serial number. */
static qor_value number(int kind, double d) {
  qor_value v = {kind, 0, {0}};
  if (kind == QOR_INTEGER) v.v.i2 = (int16_t)d;
  else if (kind == QOR_LONG) v.v.i4 = (int32_t)d;
  else v.v.r8 = d;
  return v;
}
/* The lengths are compared before the bytes, so memcmp stays inside both texts and a mere prefix
   does not match. */
static int is_text(const qor_value* v, const char* s) {
  return v->kind == QOR_TEXT && v->v.text.len == strlen(s) && memcmp(v->v.text.data, s, v->v.text.len) == 0;
}

static int answer_file(const char* path) {
  FILE* f = fopen(path, "rb");
  if (!f) {
    perror(path);
    return 1;
  }
  /* Settings and clock are pinned before the first line is answered, so answers that depend on
     them can be compared from run to run. */
  qor_set_regional("it-IT");
  qor_set_today("2027-01-01T10:30:00");
  qor_object* q = qor_new("Cl_QOR");
  char* line = NULL;
  size_t cap = 0;
  ssize_t n;
  while ((n = getline(&line, &cap, f)) >= 0) {
    /* The length is passed on explicitly, so dropping the newline means just shortening n. A last
       line without a newline goes through whole. */
    if (n > 0 && line[n - 1] == '\n') --n;
    char* answer;
    size_t len;
    if (qor_call_json(q, line, (size_t)n, &answer, &len) != 0) return 1;
    /* A blank line has an answer of length 0 and prints nothing, not even a newline. The answer
       string is released in both cases. */
    if (len) {
      fwrite(answer, 1, len, stdout);
      fputc('\n', stdout);
    }
    qor_string_free(answer);
  }
  free(line);
  fclose(f);
  qor_free(q);
  return 0;
}

/* A combo box of the host: ListCount and List(i) over three rows. */
static const char* rows[] = {"1|uno", "2|due", "3|tre"};
static int retained = 0;
/* Returns 0 on success or an error number. The index must be a Long from 0 to 2; anything else
   falls through to 438, as an unknown name does. */
static int combo_get(void* self, const char* name, const qor_value* index, qor_value* out, qor_error* error) {
  (void)self;
  if (strcmp(name, "ListCount") == 0) {
    *out = number(QOR_LONG, 3);
    return 0;
  }
  if (strcmp(name, "List") == 0 && index && index->kind == QOR_LONG && index->v.i4 >= 0 && index->v.i4 < 3) {
    *out = text(rows[index->v.i4]);
    return 0;
  }
  error->description[0] = '\0';
  return 438;
}
/* The counter makes the library's holds on the combo visible: it must be back at 0 after a plain
   call and stand at 1 while a collection item keeps the object. */
static void combo_retain(void* self) {
  (void)self;
  ++retained;
}
static void combo_release(void* self) {
  (void)self;
  --retained;
}

static void typed_calls(void) {
  qor_error error;
  qor_value result = {0};
  qor_set_regional("it-IT");
  qor_object* q = qor_new("Cl_QOR");
  CHECK(q != NULL);
  CHECK(qor_new("Nope") == NULL);

  /* A by-reference variant: the member leaves its text form in it. */
  qor_value args[3] = {number(QOR_DOUBLE, 12.5), number(QOR_LONG, 6)};
  CHECK(qor_call(q, "mettiades", args, 2, &result, &error) == 0);
  /* The text form "12,5" has four characters, so a width of 6 puts two blanks before it. The
     member was found although its name was given in lower case. */
  CHECK(is_text(&result, "  12,5"));
  CHECK(is_text(&args[0], "12,5") && args[0].owned);
  CHECK(args[1].kind == QOR_LONG && args[1].v.i4 == 6 && !args[1].owned); /* unchanged, bit for bit */
  qor_value_clear(&result);
  qor_value_clear(&args[0]);

  /* UTF-16 out; NUL inside a text passes. */
  static const uint16_t abc[] = {'a', 0, 'c'};
  args[0].kind = QOR_TEXT16;
  args[0].owned = 0;
  args[0].v.text16.data = (uint16_t*)abc;
  args[0].v.text16.len = 3;
  args[1] = number(QOR_INTEGER, 5);
  CHECK(qor_call16(q, "MettiADes", args, 2, &result, &error) == 0);
  /* Width 5 less three units leaves two blanks, so 'a' lands at index 2 and the embedded NUL at
     index 3. */
  CHECK(result.kind == QOR_TEXT16 && result.v.text16.len == 5 && result.v.text16.data[2] == 'a' &&
        result.v.text16.data[3] == 0);
  qor_value_clear(&result);

  /* Errors: the member's, and the call's. */
  args[0] = text("ab");
  args[1] = number(QOR_INTEGER, 5);
  args[2] = text("");
  /* The return value is the error number itself, repeated in error.number, and the result is left
     empty. */
  CHECK(qor_call(q, "Allunga", args, 3, &result, &error) == 5);
  CHECK(error.number == 5 && strcmp(error.description, "Invalid procedure call or argument") == 0);
  CHECK(result.kind == QOR_EMPTY);
  CHECK(qor_call(q, "Nope", NULL, 0, &result, &error) == 438);
  CHECK(strcmp(error.description, "Object doesn't support this property or method") == 0);
  CHECK(qor_call(q, "MettiADes", NULL, 0, &result, &error) == 449);
  args[0] = text("\xff");
  CHECK(qor_call(q, "MettiADes", args, 2, &result, &error) == 5); /* not UTF-8 */

  /* A date in, an Integer out. */
  args[0] = number(QOR_DATE, 39076.5); /* 25 December 2006 */
  /* Day 39076 is the 25th and the half is noon; 31 - 25 leaves 6 days. */
  CHECK(qor_call(q, "GiorniAFineMese", args, 1, &result, &error) == 0);
  CHECK(result.kind == QOR_INTEGER && result.v.i2 == 6);

  /* A host object read through its callbacks. */
  qor_host combo = {NULL, combo_get, NULL, NULL, combo_retain, combo_release};
  args[0].kind = QOR_OBJECT;
  args[0].owned = 0;
  args[0].v.object = &combo;
  args[1] = text("2");
  CHECK(qor_call(q, "QualeCmb", args, 2, &result, &error) == 0);
  /* The key "2" belongs to the row "2|due", whose zero-based index is 1. */
  CHECK(result.kind == QOR_LONG && result.v.i4 == 1);
  CHECK(retained == 0);

  /* An array of texts written back: rows 1 to 5. */
  int32_t lower = 1, count = 5;
  qor_value blank[5] = {text(""), text(""), text(""), text(""), text("")};
  /* One dimension with lower bound 1 and five elements, so items[0] is row 1. */
  qor_array rows5 = {QOR_TEXT, 1, &lower, &count, blank};
  qor_value split[4] = {text("uno due tre"), {QOR_ARRAY, 0, {0}}, number(QOR_INTEGER, 7),
                        number(QOR_INTEGER, 0)};
  split[1].v.array = &rows5;
  CHECK(qor_call(q, "SplitRows", split, 4, &result, &error) == 0);
  /* The write-back replaces the borrowed array with an owned one. With width 7, "uno due" fills
     row 1 exactly, " tre" goes to row 2, and the count 2 comes back in the fourth argument. */
  CHECK(split[1].kind == QOR_ARRAY && split[1].owned && split[1].v.array->element == QOR_TEXT);
  CHECK(split[1].v.array->lower[0] == 1 && split[1].v.array->count[0] == 5);
  CHECK(is_text(&split[1].v.array->items[0], "uno due") && is_text(&split[1].v.array->items[1], " tre"));
  CHECK(split[3].kind == QOR_INTEGER && split[3].v.i2 == 2);
  CHECK(blank[0].v.text.len == 0 && rows5.items == blank); /* the caller's own array untouched */
  for (int i = 0; i < 4; ++i) qor_value_clear(&split[i]);
  qor_free(q);

  /* The collection: items are Cl_QOR objects reached by name. */
  qor_object* c = qor_new("Col_QOR");
  qor_value add[2] = {{QOR_OBJECT, 0, {0}}, text("A")};
  add[0].v.object = &combo;
  qor_value item = {0};
  CHECK(qor_call(c, "Add", add, 2, &item, &error) == 0);
  CHECK(item.kind == QOR_OBJECT && item.v.object != NULL && retained == 1); /* the item keeps the mask */
  add[1] = text("a");
  /* The key "a" collides with "A", so case does not tell keys apart, and the refused Add leaves
     the count at 1. */
  CHECK(qor_call(c, "Add", add, 2, &result, &error) == 457);
  CHECK(qor_call(c, "Count", NULL, 0, &result, &error) == 0 && result.v.i4 == 1);
  qor_value mask = {0};
  CHECK(item.v.object->get(item.v.object->self, "DlF_DatMask", NULL, &mask, &error) == 0);
  /* The same pointer comes back, not a copy, so the host can recognise its own object. */
  CHECK(mask.kind == QOR_OBJECT && mask.v.object == &combo);
  qor_value_clear(&mask);
  qor_value centre[2] = {text("ab"), number(QOR_LONG, 6)};
  CHECK(item.v.object->call(item.v.object->self, "MettiInCentro", centre, 2, &result, &error) == 0);
  CHECK(is_text(&result, "  ab  "));
  qor_value_clear(&result);
  qor_value first = number(QOR_LONG, 1);
  CHECK(qor_call(c, "Remove", &first, 1, &result, &error) == 0);
  /* The item is still held after Remove, so it needs its own clear before the combo's count can be
     expected at 0. */
  qor_value_clear(&item);
  qor_free(c);
  CHECK(retained == 0);

  /* The JSON road on a collection object: names with or without the class. */
  c = qor_new("Col_QOR");
  char* answer;
  size_t len;
  const char* line = "[\"Count\"]";
  CHECK(qor_call_json(c, line, strlen(line), &answer, &len) == 0);
  CHECK(strcmp(answer, "{\"result\":0,\"byref\":[]}") == 0 && len == strlen(answer));
  qor_string_free(answer);
  line = "  ";
  CHECK(qor_call_json(c, line, strlen(line), &answer, &len) == 0 && len == 0 && *answer == '\0');
  qor_string_free(answer);
  qor_free(c);

  /* Rejected settings give -1. A day without a time is refused, while NULL is accepted. */
  CHECK(qor_set_regional("xx-XX") == -1);
  CHECK(qor_set_today("2027-01-01") == -1);
  CHECK(qor_set_today(NULL) == 0);
}

int main(int argc, char** argv) {
  if (argc == 3 && strcmp(argv[1], "--answer") == 0) return answer_file(argv[2]);
  typed_calls();
  if (failures) fprintf(stderr, "%d failed\n", failures);
  return failures ? 1 : 0;
}
