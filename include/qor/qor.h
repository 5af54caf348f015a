/* The library from C and from any language with a foreign-function
   interface: the members of Cl_QOR and Col_QOR called by name, as a
   late-bound automation client calls them (the names, coercions, defaults,
   write-backs and error numbers of the C++ dispatcher), either a batch line
   of JSON at a time or with typed values.

   Plain C11. No C++ exception crosses these functions: every failure is a
   return value.

   Threads: distinct objects may be used from different threads at the same
   time; one object from one thread at a time (the apartment rule of the
   classes). qor_set_regional and qor_set_today change settings of the whole
   process: call them before the objects are used from several threads. */
#ifndef QOR_QOR_H
#define QOR_QOR_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define QOR_C_API __attribute__((visibility("default")))
#else
#define QOR_C_API
#endif

typedef struct qor_object qor_object;

/* A new object of the class "Cl_QOR" or "Col_QOR"; NULL with an unknown
   name or when out of memory. Its message boxes are answered with their safe
   button and, with its other user-interface calls, reported in the "ui" of
   qor_call_json's answers, as qor --batch does. */
QOR_C_API qor_object* qor_new(const char* class_name);
QOR_C_API void qor_free(qor_object* obj);

/* One batch line in, its answer out: the same bytes as `qor --batch` writes
   for that line (without the line end), under the same regional settings and
   clock rules. A Cl_QOR object answers what the batch answers, the
   "Col_QOR.Name" calls of its one collection included; a Col_QOR object
   answers the calls of its members, named "Name" or "Col_QOR.Name". A blank
   line has no answer: *answer is then "" and *answer_len 0. *answer is
   NUL-terminated and freed with qor_string_free. 0, or -1 when out of
   memory (nothing is then allocated). */
QOR_C_API int qor_call_json(qor_object* obj, const char* line, size_t line_len, char** answer,
                            size_t* answer_len);
QOR_C_API void qor_string_free(char* s);

/* As the tool's --regional: a preset ("it-IT", "en-US") with overrides of
   single fields ("it-IT;sTime=."). 0, or -1 with a text it cannot read (the
   settings are then unchanged). NULL goes back to the settings of the
   environment. */
QOR_C_API int qor_set_regional(const char* text);
/* As the tool's --today: "YYYY-MM-DDTHH:MM:SS" pins the clock the members
   read; NULL for the real clock. 0, or -1 with a text that is not such a
   date (the clock is then unchanged). Pinning installs the library's Linux
   platform, with that clock, as the process's current one (in place of one
   a C++ host installed). */
QOR_C_API int qor_set_today(const char* iso);

/* ------------------------------------------------------------ typed calls */

/* The kinds of a value; the numbers are the automation variant types where
   there is one. There is no currency: the members never take or give one. */
typedef enum qor_kind {
  QOR_EMPTY = 0,
  QOR_NULL = 1,
  QOR_INTEGER = 2, /* 16 bits: v.i2 */
  QOR_LONG = 3,    /* 32 bits: v.i4 */
  QOR_SINGLE = 4,  /* v.r4 */
  QOR_DOUBLE = 5,  /* v.r8 */
  QOR_DATE = 7,    /* v.r8: days from 30 December 1899, the fraction the time */
  QOR_TEXT = 8,    /* UTF-8: v.text */
  QOR_OBJECT = 9,  /* v.object; NULL is an object reference set to Nothing */
  QOR_ERROR = 10,  /* an error value: v.i4 */
  QOR_BOOLEAN = 11, /* v.i4: 0 false, any other true (the library writes -1) */
  QOR_MISSING = 64, /* an omitted optional argument */
  QOR_TEXT16 = 65,  /* UTF-16: v.text16 */
  QOR_ARRAY = 0x2000 /* v.array */
} qor_kind;

typedef struct qor_value qor_value;
typedef struct qor_error qor_error;

/* An array: `dims` dimensions, each with its lower bound and its count of
   elements; the elements with the first index running fastest. `element`
   is QOR_TEXT for an array of texts (String()), else QOR_EMPTY (an array of
   variants). */
typedef struct qor_array {
  int32_t element;
  int32_t dims;
  int32_t* lower;
  int32_t* count;
  qor_value* items;
} qor_array;

/* An object of the host (a list box, a form) as a table of callbacks. Each
   returns 0, or an error number with `error` filled (its description may be
   left empty for the number's standard one); an unknown name is 438. A value
   a callback writes (*out, or an element of args it changes to give it back)
   stays the host's: it must stay valid until the next callback on that
   object or its release, and the library copies it at once. The library
   calls retain when it keeps a reference to the object (the argument of a
   call, a property it sets) and release when it drops one; either may be
   NULL. */
typedef struct qor_host {
  void* self;
  int (*get)(void* self, const char* name, const qor_value* index /* NULL: none */, qor_value* out,
             qor_error* error);
  int (*put)(void* self, const char* name, const qor_value* value, const qor_value* index,
             qor_error* error);
  int (*call)(void* self, const char* name, qor_value* args, size_t nargs, qor_value* out,
              qor_error* error);
  void (*retain)(void* self);
  void (*release)(void* self);
} qor_host;

struct qor_value {
  int32_t kind;  /* a qor_kind */
  int32_t owned; /* nonzero: written by the library, freed by qor_value_clear */
  union {
    int16_t i2;
    int32_t i4;
    float r4;
    double r8;
    struct {
      char* data;
      size_t len; /* in bytes */
    } text;
    struct {
      uint16_t* data;
      size_t len; /* in code units */
    } text16;
    qor_array* array;
    qor_host* object;
  } v;
};

struct qor_error {
  int32_t number;
  char description[512]; /* UTF-8, NUL-terminated, cut at a character if longer */
};

/* Frees what the library wrote into a value (owned nonzero: a result, a
   write-back, a value from an object the library made) and leaves it Empty;
   a value of the caller's own (owned 0) is only set to Empty. */
QOR_C_API void qor_value_clear(qor_value* value);

/* Calls a member by name (UTF-8, any case): Cl_QOR's members, or Col_QOR's
   ("Add", "Item", "Count", "Remove", "NewEnum") on a Col_QOR object. args
   are the arguments in order (QOR_MISSING for one left out). 0 with the
   result in *result (which the library overwrites: clear it first), or the
   error number with *error filled (*result Empty). Every argument the member
   changed is replaced by a value the library wrote (owned nonzero); the
   others are left as they were, bit for bit. Texts in the result are UTF-8
   (qor_call) or UTF-16 (qor_call16); a write-back keeps the form the
   argument was given in. An item of a Col_QOR, a Cl_QOR, comes as an object
   whose callbacks reach its members by name; it runs on its Col_QOR's
   platform, so it is used while that object lives. Errors besides the member's
   own: 438 unknown name, 449 a required argument missing, 450 too many
   arguments, 13, 6 and 94 for arguments that do not convert, 5 for a value
   that is not valid (an unknown kind, a text that is not UTF-8), 7 out of
   memory. */
QOR_C_API int32_t qor_call(qor_object* obj, const char* name, qor_value* args, size_t nargs,
                           qor_value* result, qor_error* error);
QOR_C_API int32_t qor_call16(qor_object* obj, const char* name, qor_value* args, size_t nargs,
                             qor_value* result, qor_error* error);

#ifdef __cplusplus
}
#endif

#endif
