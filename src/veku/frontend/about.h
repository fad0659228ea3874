// The core's program information for a front end's about box.
#ifndef VEKU_FRONTEND_ABOUT_H_
#define VEKU_FRONTEND_ABOUT_H_

// Built once and kept for the process: name, version, the build's date and time and the
// compiler; null without memory.
const char* VEKUI_GetAboutString();

#endif  // VEKU_FRONTEND_ABOUT_H_
