// korvix_make_icons OUTPUT_DIR
//
// Draws the small pictograms shown next to scan results (one per result
// kind), the browser's and tab bar's arrows, the format menu's pictures, the
// favourite switch's stars and the torch button's bolts, and writes them as
// PNG files (40x40 unless an icon says otherwise). They are generated at build time so the repository
// carries no binary artwork; everything is plain cairo paths, so the output is
// identical on every run.

#include <cairo.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <numbers>
#include <string>
#include <string_view>
#include <system_error>

namespace {

constexpr int kSize = 40;
constexpr double kPi = std::numbers::pi;

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const noexcept { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* cr) const noexcept { cairo_destroy(cr); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;

// Colours as 0xRRGGBB so the palette reads like the usual web notation.
void set_colour(cairo_t* cr, unsigned rgb, double alpha = 1.0) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0,
                          (rgb & 0xff) / 255.0, alpha);
}

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void circle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_close_path(cr);
}

// ---------------------------------------------------------------------------

void draw_email(cairo_t* cr) {
    rounded_rect(cr, 4.5, 9.5, 31, 22, 2);
    set_colour(cr, 0xf4f1e6);
    cairo_fill_preserve(cr);
    set_colour(cr, 0x3c4a5c);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);

    // Lower folds first, then the flap on top of them.
    cairo_set_line_width(cr, 1.2);
    cairo_move_to(cr, 5.5, 30.5);
    cairo_line_to(cr, 16, 20);
    cairo_move_to(cr, 34.5, 30.5);
    cairo_line_to(cr, 24, 20);
    cairo_stroke(cr);

    cairo_set_line_width(cr, 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, 5.5, 10.5);
    cairo_line_to(cr, 20, 23);
    cairo_line_to(cr, 34.5, 10.5);
    cairo_stroke(cr);
}

void draw_map_pin(cairo_t* cr) {
    // Teardrop: a circle plus the two tangents that meet at the tip.
    const double cx = 20, cy = 15, r = 11, tip_y = 38;
    const double spread = std::acos(r / (tip_y - cy));
    cairo_move_to(cr, cx, tip_y);
    cairo_arc(cr, cx, cy, r, kPi / 2 + spread, kPi / 2 - spread + 2 * kPi);
    cairo_close_path(cr);
    circle(cr, cx, cy, 4.5);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);  // punches the hole
    set_colour(cr, 0xe53935);
    cairo_fill_preserve(cr);
    set_colour(cr, 0x9a1b18);
    cairo_set_line_width(cr, 1.5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void draw_sms(cairo_t* cr) {
    rounded_rect(cr, 3, 6, 34, 23, 7);
    // Tail hanging off the lower left edge; wound the same way as the bubble
    // so the overlap is not cancelled out by the fill rule.
    cairo_move_to(cr, 9, 27);
    cairo_line_to(cr, 18, 27);
    cairo_line_to(cr, 7, 36);
    cairo_close_path(cr);
    set_colour(cr, 0x43a047);
    cairo_fill(cr);

    set_colour(cr, 0xffffff);
    for (double x : {12.0, 20.0, 28.0}) circle(cr, x, 17.5, 2.6);
    cairo_fill(cr);
}

void draw_phone(cairo_t* cr) {
    // Built lying flat with the ear and mouth pieces pointing down, then
    // turned so the pieces face the upper right and the grip hugs the lower
    // left corner, as on the usual "call" button.
    cairo_translate(cr, 20, 20);
    cairo_rotate(cr, -3 * kPi / 4);
    set_colour(cr, 0x37474f);

    // Arched grip.
    cairo_set_line_width(cr, 5.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, -12, 2);
    cairo_curve_to(cr, -7, -6, 7, -6, 12, 2);
    cairo_stroke(cr);

    // Ear and mouth pieces, flared towards the face; the round-joined stroke
    // softens their corners.
    for (double side : {-1.0, 1.0}) {
        const double x = side * 12;
        cairo_move_to(cr, x - 3.5, 0);
        cairo_line_to(cr, x + 3.5, 0);
        cairo_line_to(cr, x + 4.5, 7.5);
        cairo_curve_to(cr, x + 2, 9, x - 2, 9, x - 4.5, 7.5);
        cairo_close_path(cr);
    }
    cairo_set_line_width(cr, 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
}

void draw_text(cairo_t* cr) {
    const double left = 8.5, top = 3.5, right = 31.5, bottom = 36.5, fold = 7;
    cairo_move_to(cr, left, top);
    cairo_line_to(cr, right - fold, top);
    cairo_line_to(cr, right, top + fold);
    cairo_line_to(cr, right, bottom);
    cairo_line_to(cr, left, bottom);
    cairo_close_path(cr);
    set_colour(cr, 0xffffff);
    cairo_fill_preserve(cr);
    set_colour(cr, 0x607080);
    cairo_set_line_width(cr, 1.5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);

    // Dog-eared corner.
    cairo_move_to(cr, right - fold, top);
    cairo_line_to(cr, right - fold, top + fold);
    cairo_line_to(cr, right, top + fold);
    cairo_stroke(cr);

    // Ragged right edge so it reads as prose rather than a table.
    constexpr std::array<double, 5> line_ends{22, 27, 26, 28, 19};
    set_colour(cr, 0x404a55);
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    double y = 15;
    for (double end : line_ends) {
        cairo_move_to(cr, 12, y);
        cairo_line_to(cr, end, y);
        y += 4.5;
    }
    cairo_stroke(cr);
}

// One chain link as a stadium outline centred on (cx, 0) in the link frame.
void link_outline(cairo_t* cr, double cx) {
    const double half_len = 9.5, half_w = 5;
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx + half_len - half_w, 0, half_w, -kPi / 2, kPi / 2);
    cairo_arc(cr, cx - half_len + half_w, 0, half_w, kPi / 2, 3 * kPi / 2);
    cairo_close_path(cr);
}

// Clearing a wider band first leaves a gap where this link passes over the
// other one, which is what makes the pair look interlocked.
void stroke_link(cairo_t* cr, double cx) {
    link_outline(cr, cx);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_set_line_width(cr, 6.5);
    cairo_stroke_preserve(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    set_colour(cr, 0x546e7a);
    cairo_set_line_width(cr, 3.2);
    cairo_stroke(cr);
}

void draw_link2(cairo_t* cr) {
    cairo_translate(cr, 20, 20);
    cairo_rotate(cr, -kPi / 4);
    const double a = -6.5, b = 6.5;
    stroke_link(cr, b);
    stroke_link(cr, a);
    // Bring b back over a at the lower crossing only.
    cairo_save(cr);
    cairo_rectangle(cr, -4, 1, 8, 8);
    cairo_clip(cr);
    stroke_link(cr, b);
    cairo_restore(cr);
}

constexpr unsigned kMicroblogBlue = 0x1da1f2;

// Small songbird facing right, drawn in a 40x40 frame around (20, 20).
void bird_path(cairo_t* cr) {
    // Head.
    circle(cr, 25.5, 14.5, 5.5);
    // Body sweeping down to a tail at the lower left.
    cairo_move_to(cr, 31, 15);
    cairo_curve_to(cr, 31, 26, 22, 32, 8, 28.5);
    cairo_curve_to(cr, 13, 27.5, 16, 25.5, 17, 24);
    cairo_curve_to(cr, 12, 23, 10, 19.5, 10.5, 16.5);
    cairo_curve_to(cr, 14, 18.5, 17, 19.5, 21, 19.5);
    cairo_curve_to(cr, 15, 16, 12, 12, 11, 8);
    cairo_curve_to(cr, 15, 12, 19, 14, 22, 14);
    cairo_close_path(cr);
    // Beak.
    cairo_move_to(cr, 29.5, 11);
    cairo_line_to(cr, 35, 10.5);
    cairo_line_to(cr, 30.5, 15.5);
    cairo_close_path(cr);
}

void draw_twitter(cairo_t* cr) {
    rounded_rect(cr, 1, 1, 38, 38, 8);
    set_colour(cr, kMicroblogBlue);
    cairo_fill(cr);
    bird_path(cr);
    set_colour(cr, 0xffffff);
    cairo_fill(cr);
}

// Inverted round variant: white disc, blue ring, blue bird.
void draw_twitter2(cairo_t* cr) {
    circle(cr, 20, 20, 18);
    set_colour(cr, 0xffffff);
    cairo_fill_preserve(cr);
    set_colour(cr, kMicroblogBlue);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);

    // The disc leaves less room than the square, so shrink the bird a bit.
    cairo_translate(cr, 20, 20);
    cairo_scale(cr, 0.78, 0.78);
    cairo_translate(cr, -20.5, -19);
    bird_path(cr);
    cairo_fill(cr);
}

void draw_facebook(cairo_t* cr) {
    rounded_rect(cr, 1, 1, 38, 38, 7);
    set_colour(cr, 0x3b5998);
    cairo_fill_preserve(cr);
    // The stem of the "f" runs off the bottom edge, as in the familiar logo.
    cairo_clip(cr);

    set_colour(cr, 0xffffff);
    cairo_rectangle(cr, 20, 17, 6, 24);  // stem
    cairo_rectangle(cr, 15.5, 19, 16, 5.5);  // cross bar
    cairo_fill(cr);

    // Top hook: a quarter ring from the stem curving right.
    cairo_set_line_width(cr, 6);
    cairo_arc(cr, 29, 17.5, 6, kPi, 3 * kPi / 2);
    cairo_line_to(cr, 32, 11.5);
    cairo_stroke(cr);
}

void draw_business_card(cairo_t* cr) {
    rounded_rect(cr, 2.5, 8.5, 35, 23, 2.5);
    set_colour(cr, 0xfdfcf7);
    cairo_fill_preserve(cr);
    set_colour(cr, 0x5d6d7e);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);

    // Portrait on the left: head and shoulders, cut off by the photo's frame.
    cairo_save(cr);
    cairo_rectangle(cr, 6, 12, 11, 15);
    set_colour(cr, 0xd6e4f0);
    cairo_fill_preserve(cr);
    cairo_clip(cr);
    set_colour(cr, 0x3c4a5c);
    circle(cr, 11.5, 17.5, 3);
    cairo_fill(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 11.5, 28, 5.5, kPi, 2 * kPi);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);

    // Name in a heavier stroke, then two lighter lines of details.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    set_colour(cr, 0x3c4a5c);
    cairo_set_line_width(cr, 2.2);
    cairo_move_to(cr, 21, 15);
    cairo_line_to(cr, 33, 15);
    cairo_stroke(cr);
    set_colour(cr, 0x8a99a8);
    cairo_set_line_width(cr, 1.5);
    cairo_move_to(cr, 21, 20.5);
    cairo_line_to(cr, 32, 20.5);
    cairo_move_to(cr, 21, 25);
    cairo_line_to(cr, 29, 25);
    cairo_stroke(cr);
}

// A calendar sheet with its header in `header` and a grid of days.
void draw_calendar_sheet(cairo_t* cr, unsigned header) {
    rounded_rect(cr, 5.5, 7.5, 29, 28, 3);
    set_colour(cr, 0xffffff);
    cairo_fill_preserve(cr);
    set_colour(cr, 0x5d6d7e);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);

    cairo_rectangle(cr, 6.25, 8.25, 27.5, 7);
    set_colour(cr, header);
    cairo_fill(cr);

    set_colour(cr, 0xa7b4c2);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            cairo_rectangle(cr, 9 + column * 6, 18.5 + row * 5, 3.5, 3);
        }
    }
    cairo_fill(cr);
}

void draw_event(cairo_t* cr) {
    // A calendar sheet: red header with two rings, a grid of days, one day marked.
    draw_calendar_sheet(cr, 0xd9453b);

    set_colour(cr, 0x3c4a5c);
    cairo_set_line_width(cr, 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 13, 4.5);
    cairo_line_to(cr, 13, 10);
    cairo_move_to(cr, 27, 4.5);
    cairo_line_to(cr, 27, 10);
    cairo_stroke(cr);

    set_colour(cr, 0xd9453b);
    cairo_rectangle(cr, 21, 23.5, 3.5, 3);
    cairo_fill(cr);
}

// The calendar sheet alone, for picking an existing event.
void draw_calendar(cairo_t* cr) { draw_calendar_sheet(cr, 0x2e7dd7); }

// A green badge with a plus in the lower right corner, for "add" pictures.
void draw_plus_badge(cairo_t* cr) {
    circle(cr, 30, 30, 8);
    set_colour(cr, 0x43a047);
    cairo_fill_preserve(cr);
    set_colour(cr, 0xffffff);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 2.5);
    cairo_move_to(cr, 30, 25.5);
    cairo_line_to(cr, 30, 34.5);
    cairo_move_to(cr, 25.5, 30);
    cairo_line_to(cr, 34.5, 30);
    cairo_stroke(cr);
}

void draw_date_add(cairo_t* cr) {
    draw_calendar(cr);
    draw_plus_badge(cr);
}

// The envelope with lines of a message beside it: a whole mail rather than an address.
void draw_email2(cairo_t* cr) {
    draw_email(cr);
    set_colour(cr, 0x2e7dd7);
    cairo_set_line_width(cr, 1.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    rounded_rect(cr, 22.5, 22.5, 15, 15, 2);
    set_colour(cr, 0xffffff);
    cairo_fill_preserve(cr);
    set_colour(cr, 0x2e7dd7);
    cairo_stroke(cr);
    for (int line = 0; line < 3; ++line) {
        cairo_move_to(cr, 25.5, 26.5 + line * 3.5);
        cairo_line_to(cr, 34.5, 26.5 + line * 3.5);
    }
    cairo_stroke(cr);
}

// Toolbar arrows: a plain chevron, white like the other toolbar symbols.
void draw_chevron(cairo_t* cr, bool pointing_left) {
    set_colour(cr, 0xffffff);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const double tip = pointing_left ? 7 : 17;
    const double tail = pointing_left ? 16 : 8;
    cairo_move_to(cr, tail, 4);
    cairo_line_to(cr, tip, 12);
    cairo_line_to(cr, tail, 20);
    cairo_stroke(cr);
}

void draw_arrow_left(cairo_t* cr) { draw_chevron(cr, true); }
void draw_arrow_right(cairo_t* cr) { draw_chevron(cr, false); }

// The marker over the selected tab: a small triangle pointing down at it.
void draw_tab_arrow(cairo_t* cr) {
    cairo_move_to(cr, 1, 1);
    cairo_line_to(cr, 19, 1);
    cairo_line_to(cr, 10, 11);
    cairo_close_path(cr);
    set_colour(cr, 0x3c8ce7);
    cairo_fill(cr);
}

// The format menu's selected item: a rounded highlight whose 16-point ends stay as they
// are while its middle column is stretched to the item's width.
void draw_button_selected(cairo_t* cr) {
    rounded_rect(cr, 1, 6, 31, 32, 10);
    set_colour(cr, 0x1f5fa8);
    cairo_fill_preserve(cr);
    set_colour(cr, 0x0d3a6e);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// The format menu's background, repeated sideways: a dark bar lighter at the top.
void draw_menu_bar(cairo_t* cr) {
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, 0, 0, 44);
    cairo_pattern_add_color_stop_rgb(shade, 0, 0x5a / 255.0, 0x63 / 255.0, 0x6e / 255.0);
    cairo_pattern_add_color_stop_rgb(shade, 1, 0x26 / 255.0, 0x2b / 255.0, 0x31 / 255.0);
    cairo_rectangle(cr, 0, 0, 8, 44);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
    set_colour(cr, 0x141719);
    cairo_rectangle(cr, 0, 43, 8, 1);
    cairo_fill(cr);
}

// The favourite switch: a star with a badge saying what a tap does, adding the entry
// (a gold star, green plus) or taking it off again (a grey star, red minus).
void star_path(cairo_t* cr, double cx, double cy, double outer, double inner) {
  for (int point = 0; point < 10; ++point) {
    const double radius = point % 2 == 0 ? outer : inner;
    const double angle = -kPi / 2 + point * kPi / 5;
    const double x = cx + radius * std::cos(angle);
    const double y = cy + radius * std::sin(angle);
    if (point == 0) {
      cairo_move_to(cr, x, y);
    } else {
      cairo_line_to(cr, x, y);
    }
  }
  cairo_close_path(cr);
}

void draw_favorite(cairo_t* cr, unsigned fill, unsigned edge, unsigned badge, bool plus) {
  star_path(cr, 17, 19, 15, 6.5);
  set_colour(cr, fill);
  cairo_fill_preserve(cr);
  set_colour(cr, edge);
  cairo_set_line_width(cr, 1.5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);

  circle(cr, 30, 30, 8);
  set_colour(cr, badge);
  cairo_fill_preserve(cr);
  set_colour(cr, 0xffffff);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 2.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, 26, 30);
  cairo_line_to(cr, 34, 30);
  if (plus) {
    cairo_move_to(cr, 30, 26);
    cairo_line_to(cr, 30, 34);
  }
  cairo_stroke(cr);
}

void draw_favorites_add(cairo_t* cr) { draw_favorite(cr, 0xffc107, 0xb8860b, 0x43a047, true); }
void draw_favorites_remove(cairo_t* cr) { draw_favorite(cr, 0xc8ccd0, 0x7a8088, 0xe53935, false); }

// The torch button: a lightning bolt, filled while the torch can be switched on, hollow
// and struck through for switching it off.
void bolt_path(cairo_t* cr) {
    cairo_move_to(cr, 23, 3);
    cairo_line_to(cr, 31, 3);
    cairo_line_to(cr, 25, 15);
    cairo_line_to(cr, 32, 15);
    cairo_line_to(cr, 16, 37);
    cairo_line_to(cr, 21, 21);
    cairo_line_to(cr, 13, 21);
    cairo_close_path(cr);
}

void draw_camera_flash_fill(cairo_t* cr) {
    bolt_path(cr);
    set_colour(cr, 0xffeb3b);
    cairo_fill_preserve(cr);
    set_colour(cr, 0x3a3a3a);
    cairo_set_line_width(cr, 1.5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void draw_camera_flash_off(cairo_t* cr) {
    bolt_path(cr);
    set_colour(cr, 0xf0f0f0);
    cairo_set_line_width(cr, 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);

    // The stroke through it, with a cleared margin so it reads as lying on top.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 9, 5);
    cairo_line_to(cr, 35, 35);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    set_colour(cr, 0xf0f0f0);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

struct Icon {
    std::string_view file_name;
    void (*draw)(cairo_t*);
    int width = kSize;
    int height = kSize;
};

constexpr std::array<Icon, 23> kIcons{{
    {"email.png", draw_email},
    {"map-pin.png", draw_map_pin},
    {"sms.png", draw_sms},
    {"phone.png", draw_phone},
    {"text.png", draw_text},
    {"link2.png", draw_link2},
    {"twitter.png", draw_twitter},
    {"twitter2.png", draw_twitter2},
    {"facebook.png", draw_facebook},
    {"business-card.png", draw_business_card},
    {"event.png", draw_event},
    {"calendar.png", draw_calendar},
    {"date_add.png", draw_date_add},
    {"email2.png", draw_email2},
    {"ArrowLeft.png", draw_arrow_left, 24, 24},
    {"ArrowRight.png", draw_arrow_right, 24, 24},
    // 20 wide, so the tab bar's arrow centres on whole points.
    {"arrow.png", draw_tab_arrow, 20, 12},
    {"ButtonSelected.png", draw_button_selected, 33, 44},
    {"MenuBar.png", draw_menu_bar, 8, 44},
    {"favorites_add.png", draw_favorites_add},
    {"favorites_remove.png", draw_favorites_remove},
    // The size of the torch button in the navigation bar.
    {"camera_flash_fill.png", draw_camera_flash_fill, 44, 40},
    {"camera_flash_off.png", draw_camera_flash_off, 44, 40},
}};

// Returns an empty string on success, otherwise what went wrong.
std::string render(const Icon& icon, const std::filesystem::path& out_dir) {
    SurfacePtr surface{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, icon.width, icon.height)};
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return std::string{"cannot create surface: "} +
               cairo_status_to_string(cairo_surface_status(surface.get()));

    {
        ContextPtr cr{cairo_create(surface.get())};
        icon.draw(cr.get());
        if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
            return std::string{"drawing failed: "} + cairo_status_to_string(cairo_status(cr.get()));
    }
    cairo_surface_flush(surface.get());

    const std::string path = (out_dir / icon.file_name).string();
    const cairo_status_t status = cairo_surface_write_to_png(surface.get(), path.c_str());
    if (status != CAIRO_STATUS_SUCCESS)
        return "cannot write " + path + ": " + cairo_status_to_string(status);
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: korvix_make_icons OUTPUT_DIR\n";
        return 1;
    }
    const std::filesystem::path out_dir{argv[1]};

    std::error_code ec;
    std::filesystem::create_directories(out_dir, ec);
    if (ec || !std::filesystem::is_directory(out_dir, ec)) {
        std::cerr << "korvix_make_icons: cannot create directory " << out_dir.string() << ": "
                  << (ec ? ec.message() : "not a directory") << '\n';
        return 1;
    }

    for (const Icon& icon : kIcons) {
        if (const std::string error = render(icon, out_dir); !error.empty()) {
            std::cerr << "korvix_make_icons: " << icon.file_name << ": " << error << '\n';
            return 1;
        }
    }
    return 0;
}
