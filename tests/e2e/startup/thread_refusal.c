/* Test stand-in, preloaded into the shell under test (LD_PRELOAD); nothing of it is in the
 * product. The system cannot be made to refuse one particular thread reliably, so this refuses
 * every thread asked for with an 8 MiB stack, as a system out of room for it would (EAGAIN).
 * Other threads start normally. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>

typedef int (*create_fn)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*body)(void*), void* arg) {
  size_t stack = 0;
  if (attr != NULL && pthread_attr_getstacksize(attr, &stack) == 0 && stack == 8u << 20) {
    return EAGAIN;
  }
  create_fn real = (create_fn)dlsym(RTLD_NEXT, "pthread_create");
  return real(thread, attr, body, arg);
}
