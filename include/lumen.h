/* Lumen: the logo splash window of the mail program. */
#ifndef LUMEN_H
#define LUMEN_H

#if defined(__GNUC__)
#define LUMEN_API __attribute__((visibility("default")))
#else
#define LUMEN_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Shows the splash centred on the primary screen and returns at once. It closes itself after
 * four seconds; its timers and painting run while the calling thread runs its event loop. */
LUMEN_API void OpenL(void);

/* Closes the splash; does nothing when it has closed already. Call it from OpenL's thread. */
LUMEN_API void CloseL(void);

#ifdef __cplusplus
}
#endif

#endif
