#pragma once
// The sector view as assistive technology sees it: its twelve panels and the header's
// three texts are accessible children placed where they are painted, then its child
// widgets. A panel is named by its short name and described by its full name, its value
// text read through the text interface and its gauge through the value interface; a
// header text is read as a label is. The children are made when a reader first asks for
// the view.
namespace korvanta::ui {

// Call it when a sector view is made; the views answer readers from then on.
void readPaintedPartsAccessibly();

}  // namespace korvanta::ui
