// Preloaded into a program under test to give its file writes the faults of a real
// machine, without a special build of the program:
//   TOVIK_FAULT_LOG=FILE      one line per writing step ("<n> <call> <path>")
//   TOVIK_FAULT_KILL_AT=N     the process kills itself (SIGKILL) just before step N
//   TOVIK_FAULT_KILL_BEFORE_RENAME_TO=SUFFIX
//                             the same, just before the first rename onto a path
//                             ending with SUFFIX (whatever the steps before it)
//   TOVIK_FAULT_SPACE=BYTES   regular files take this many bytes in all, then ENOSPC
//   TOVIK_FAULT_FULL=TEXT     writes to files whose path holds TEXT get ENOSPC
//   TOVIK_FAULT_READONLY=DIR  creating, writing, renaming and removing under DIR
//                             fail with EROFS
//   TOVIK_FAULT_CHANGE=FILE and TOVIK_FAULT_CHANGE_TO=TEXT
//                             at the first temporary file (the first write at OK),
//                             FILE is replaced with TEXT, as another program would
//   TOVIK_FAULT_CHANGE_WHEN=start|write|sync
//                             instead, when FILE's own temporary file is created, first
//                             written to, or synced (complete, just before its rename)
// A writing step is a file created or opened for writing, a write to a regular file,
// a sync, a rename, a removal or a directory made.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

extern "C" {

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static long steps = 0;
static long long space_used = 0;
static int changed = 0;

#define REAL(name) (reinterpret_cast<decltype(&name)>(dlsym(RTLD_NEXT, #name)))

static long EnvNumber(const char* name, long fallback) {
  const char* v = getenv(name);
  return v && *v ? atol(v) : fallback;
}

static int UnderReadOnly(const char* path) {
  const char* dir = getenv("TOVIK_FAULT_READONLY");
  if (!dir || !*dir || !path) return 0;
  return strncmp(path, dir, strlen(dir)) == 0;
}

static void Log(long n, const char* call, const char* path) {
  const char* log = getenv("TOVIK_FAULT_LOG");
  if (!log || !*log) return;
  int fd = REAL(open)(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  char line[4200];
  int len = snprintf(line, sizeof line, "%ld %s %s\n", n, call, path ? path : "-");
  if (len > 0) (void)!REAL(write)(fd, line, (size_t)len < sizeof line ? (size_t)len : sizeof line);
  REAL(close)(fd);
}

// Counts a step; dies at the chosen one.
static void Step(const char* call, const char* path) {
  pthread_mutex_lock(&lock);
  long n = ++steps;
  Log(n, call, path);
  if (n == EnvNumber("TOVIK_FAULT_KILL_AT", -1)) kill(getpid(), SIGKILL);
  pthread_mutex_unlock(&lock);
}

static void ChangeOnce(void) {
  pthread_mutex_lock(&lock);
  const char* file = getenv("TOVIK_FAULT_CHANGE");
  if (!changed && file && *file) {
    changed = 1;
    const char* text = getenv("TOVIK_FAULT_CHANGE_TO");
    if (!text) text = "";
    char temp[4200];
    snprintf(temp, sizeof temp, "%s.other", file);
    int fd = REAL(open)(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
      (void)!REAL(write)(fd, text, strlen(text));
      REAL(close)(fd);
      REAL(rename)(temp, file);
    }
  }
  pthread_mutex_unlock(&lock);
}

// Whether `path` is a temporary file of FILE's: "<dir>/.<name>.~...".
static int OwnTemporary(const char* path) {
  const char* file = getenv("TOVIK_FAULT_CHANGE");
  if (!file || !*file || !path) return 0;
  const char* slash = strrchr(file, '/');
  size_t dir = slash ? (size_t)(slash - file) + 1 : 0;
  char prefix[4200];
  snprintf(prefix, sizeof prefix, "%.*s.%s.~", (int)dir, file, file + dir);
  return strncmp(path, prefix, strlen(prefix)) == 0;
}

// The change at `when` ("start" is also the default: the first temporary file of all).
static void ChangeAt(const char* when, const char* path) {
  const char* chosen = getenv("TOVIK_FAULT_CHANGE_WHEN");
  if (!chosen || !*chosen) {
    if (strcmp(when, "start") == 0) ChangeOnce();
  } else if (strcmp(chosen, when) == 0 && OwnTemporary(path)) {
    ChangeOnce();
  }
}

static void PathOf(int fd, char* path, size_t size) {
  char link[64];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t len = readlink(link, path, size - 1);
  path[len > 0 ? len : 0] = '\0';
}

static int Writes(int flags) { return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0; }

static int OpenCommon(const char* call, int (*real)(const char*, int, ...), const char* path,
                      int flags, mode_t mode) {
  if (Writes(flags)) {
    Step(call, path);
    if (UnderReadOnly(path)) {
      errno = EROFS;
      return -1;
    }
  }
  return real(path, flags, mode);
}

int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = va_arg(ap, mode_t);
    va_end(ap);
  }
  return OpenCommon("open", REAL(open), path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = va_arg(ap, mode_t);
    va_end(ap);
  }
  return OpenCommon("open", REAL(open64), path, flags, mode);
}

FILE* fopen(const char* path, const char* how) {
  if (strpbrk(how, "wa+")) {
    Step("fopen", path);
    if (UnderReadOnly(path)) {
      errno = EROFS;
      return NULL;
    }
  }
  return REAL(fopen)(path, how);
}

FILE* fopen64(const char* path, const char* how) {
  if (strpbrk(how, "wa+")) {
    Step("fopen", path);
    if (UnderReadOnly(path)) {
      errno = EROFS;
      return NULL;
    }
  }
  return REAL(fopen64)(path, how);
}

int mkostemp(char* templ, int flags) {
  ChangeAt("start", templ);
  Step("mkstemp", templ);
  if (UnderReadOnly(templ)) {
    errno = EROFS;
    return -1;
  }
  return REAL(mkostemp)(templ, flags);
}

char* mkdtemp(char* templ) {
  Step("mkdtemp", templ);
  if (UnderReadOnly(templ)) {
    errno = EROFS;
    return NULL;
  }
  return REAL(mkdtemp)(templ);
}

int mkostemp64(char* templ, int flags) { return mkostemp(templ, flags); }
int mkstemp(char* templ) { return mkostemp(templ, 0); }
int mkstemp64(char* templ) { return mkostemp(templ, 0); }

ssize_t write(int fd, const void* buf, size_t n) {
  struct stat st;
  if (fd > 2 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    char path[4096];
    PathOf(fd, path, sizeof path);
    ChangeAt("write", path);
    Step("write", path);
    if (UnderReadOnly(path)) {
      errno = EROFS;
      return -1;
    }
    const char* full = getenv("TOVIK_FAULT_FULL");
    if (full && *full && strstr(path, full)) {
      errno = ENOSPC;
      return -1;
    }
    long long space = EnvNumber("TOVIK_FAULT_SPACE", -1);
    if (space >= 0) {
      pthread_mutex_lock(&lock);
      long long left = space - space_used;
      if (left <= 0) {
        pthread_mutex_unlock(&lock);
        errno = ENOSPC;
        return -1;
      }
      if ((long long)n > left) n = (size_t)left;
      space_used += (long long)n;
      pthread_mutex_unlock(&lock);
    }
  }
  return REAL(write)(fd, buf, n);
}

int fsync(int fd) {
  char path[4096];
  PathOf(fd, path, sizeof path);
  ChangeAt("sync", path);
  Step("fsync", NULL);
  return REAL(fsync)(fd);
}

int rename(const char* from, const char* to) {
  Step("rename", to);
  if (const char* suffix = getenv("TOVIK_FAULT_KILL_BEFORE_RENAME_TO")) {
    size_t n = strlen(suffix), m = to ? strlen(to) : 0;
    if (n > 0 && m >= n && strcmp(to + m - n, suffix) == 0) kill(getpid(), SIGKILL);
  }
  if (UnderReadOnly(to)) {
    errno = EROFS;
    return -1;
  }
  return REAL(rename)(from, to);
}

int unlink(const char* path) {
  Step("unlink", path);
  if (UnderReadOnly(path)) {
    errno = EROFS;
    return -1;
  }
  return REAL(unlink)(path);
}

int mkdir(const char* path, mode_t mode) {
  Step("mkdir", path);
  if (UnderReadOnly(path)) {
    errno = EROFS;
    return -1;
  }
  return REAL(mkdir)(path, mode);
}

}  // extern "C"
