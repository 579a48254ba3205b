/* The grammar of the language. tools/gen_parser.py runs it through Berkeley
 * yacc and keeps only the numeric tables (compiler/parse_tables.cpp); the
 * driver (compiler/parse.cpp) and the reduction actions
 * (compiler/parse_actions.cpp) are our own, so the rules carry no actions.
 * The empty actions in prog, use and the LSTOPSUB list operator are the
 * mid-rule actions $$1, $$2 and $$3, which the driver runs by rule number.
 *
 * The named tokens are declared in the order of compiler/tokens.h, which
 * numbers them from 257; the generator checks that they agree. */
%token WORD METHOD FUNCMETH THING PMFUNC PRIVATEREF
%token FUNC0SUB UNIOPSUB LSTOPSUB
%token LABEL
%token FORMAT SUB ANONSUB PACKAGE USE
%token WHILE UNTIL IF UNLESS ELSE ELSIF CONTINUE FOR
%token LOOPEX DOTDOT
%token FUNC0 FUNC1 FUNC UNIOP LSTOP
%token RELOP EQOP MULOP ADDOP
%token DOLSHARP DO HASHBRACK NOAMP
%token LOCAL MY
%token OROP ANDOP NOTOP
%token ASSIGNOP OROR ANDAND BITOROP BITANDOP SHIFTOP MATCHOP
%token UMINUS REFGEN POWOP
%token PREINC PREDEC POSTINC POSTDEC ARROW

%left OROP
%left ANDOP
%right NOTOP
%left ','
%nonassoc LOOPEX
%right ASSIGNOP
%right '?' ':'
%nonassoc DOTDOT
%left OROR
%left ANDAND
%left BITOROP
%left BITANDOP
%nonassoc EQOP
%nonassoc RELOP
%nonassoc UNIOP UNIOPSUB
%left SHIFTOP
%left ADDOP
%left MULOP
%left MATCHOP
%right '!' '~' UMINUS REFGEN
%right POWOP
%nonassoc PREINC PREDEC POSTINC POSTDEC
%left ARROW

%start prog
%expect 97
%expect-rr 1
%%
prog	:	{ } lineseq
	;
block	:	'{' remember lineseq '}'
	;
remember:	/* empty */
	;
mblock	:	'{' mremember lineseq '}'
	;
mremember:	/* empty */
	;
lineseq	:	/* empty */
	|	lineseq decl
	|	lineseq line
	;
line	:	label cond
	|	loop
	|	label ';'
	|	label sideff ';'
	;
sideff	:	error
	|	expr
	|	expr IF expr
	|	expr UNLESS expr
	|	expr WHILE expr
	|	expr UNTIL iexpr
	|	expr FOR expr
	;
else	:	/* NULL */
	|	ELSE mblock
	|	ELSIF '(' mexpr ')' mblock else
	;
cond	:	IF '(' remember mexpr ')' mblock else
	|	UNLESS '(' remember miexpr ')' mblock else
	;
cont	:	/* NULL */
	|	CONTINUE block
	;
loop	:	label WHILE '(' remember mtexpr ')' mblock cont
	|	label UNTIL '(' remember miexpr ')' mblock cont
	|	label FOR MY remember my_scalar '(' mexpr ')' mblock cont
	|	label FOR scalar '(' remember mexpr ')' mblock cont
	|	label FOR '(' remember mexpr ')' mblock cont
	|	label FOR '(' remember mnexpr ';' mtexpr ';' mnexpr ')' mblock
	|	label block cont
	;
nexpr	:	/* NULL */
	|	sideff
	;
texpr	:	/* NULL */
	|	expr
	;
iexpr	:	expr
	;
mexpr	:	expr
	;
mnexpr	:	nexpr
	;
mtexpr	:	texpr
	;
miexpr	:	iexpr
	;
label	:	/* empty */
	|	LABEL
	;
decl	:	format
	|	subrout
	|	package
	|	use
	;
format	:	FORMAT startformsub formname block
	;
formname:	WORD
	|	/* NULL */
	;
subrout	:	SUB startsub subname proto subbody
	;
startsub:	/* NULL */
	;
startanonsub:	/* NULL */
	;
startformsub:	/* NULL */
	;
subname	:	WORD
	;
proto	:	/* NULL */
	|	THING
	;
subbody	:	block
	|	';'
	;
package :	PACKAGE WORD ';'
	|	PACKAGE ';'
	;
use	:	USE startsub { } WORD WORD listexpr ';'
	;
expr	:	expr ANDOP expr
	|	expr OROP expr
	|	argexpr
	;
argexpr	:	argexpr ','
	|	argexpr ',' term
	|	term
	;
listop	:	LSTOP indirob argexpr
	|	FUNC '(' indirob expr ')'
	|	term ARROW method '(' listexprcom ')'
	|	METHOD indirob listexpr
	|	FUNCMETH indirob '(' listexprcom ')'
	|	LSTOP listexpr
	|	FUNC '(' listexprcom ')'
	|	LSTOPSUB startanonsub block { } listexpr
	;
method	:	METHOD
	|	scalar
	;
term	:	term ASSIGNOP term
	|	term POWOP term
	|	term MULOP term
	|	term ADDOP term
	|	term SHIFTOP term
	|	term RELOP term
	|	term EQOP term
	|	term BITANDOP term
	|	term BITOROP term
	|	term DOTDOT term
	|	term ANDAND term
	|	term OROR term
	|	term '?' term ':' term
	|	term MATCHOP term
	|	'-' term %prec UMINUS
	|	'+' term %prec UMINUS
	|	'!' term
	|	'~' term
	|	REFGEN term
	|	term POSTINC
	|	term POSTDEC
	|	PREINC term
	|	PREDEC term
	|	local term	%prec UNIOP	/* tighter than an assignment */
	|	'(' expr ')'
	|	'(' ')'
	|	'[' expr ']'
	|	'[' ']'
	|	HASHBRACK expr ';' '}'
	|	HASHBRACK ';' '}'
	|	ANONSUB startanonsub proto block
	|	scalar
	|	star '{' expr ';' '}'
	|	star
	|	scalar '[' expr ']'
	|	term ARROW '[' expr ']'
	|	term '[' expr ']'
	|	hsh
	|	ary
	|	arylen
	|	scalar '{' expr ';' '}'
	|	term ARROW '{' expr ';' '}'
	|	term '{' expr ';' '}'
	|	'(' expr ')' '[' expr ']'
	|	'(' ')' '[' expr ']'
	|	ary '[' expr ']'
	|	ary '{' expr ';' '}'
	|	THING
	|	amper
	|	amper '(' ')'
	|	amper '(' expr ')'
	|	NOAMP WORD listexpr
	|	DO term	%prec UNIOP	/* tighter than an assignment */
	|	DO block
	|	DO WORD '(' ')'
	|	DO WORD '(' expr ')'
	|	DO scalar '(' ')'
	|	DO scalar '(' expr ')'
	|	term ARROW '(' ')'
	|	term ARROW '(' expr ')'
	|	LOOPEX
	|	LOOPEX term
	|	NOTOP argexpr
	|	UNIOP
	|	UNIOP block
	|	UNIOP term
	|	UNIOPSUB term
	|	FUNC0
	|	FUNC0 '(' ')'
	|	FUNC0SUB
	|	FUNC1 '(' ')'
	|	FUNC1 '(' expr ')'
	|	PMFUNC '(' term ')'
	|	PMFUNC '(' term ',' term ')'
	|	WORD
	|	listop
	;
listexpr:	/* NULL */
	|	argexpr
	;
listexprcom:	/* NULL */
	|	expr
	|	expr ','
	;
local	:	LOCAL
	|	MY
	;
my_scalar:	scalar
	;
amper	:	'&' indirob
	;
scalar	:	'$' indirob
	;
ary	:	'@' indirob
	;
hsh	:	'%' indirob
	;
arylen	:	DOLSHARP indirob
	;
star	:	'*' indirob
	;
indirob	:	WORD
	|	scalar
	|	block
	|	PRIVATEREF
	;
%%
